/*
 * Drives a particle emitter through simulated frames and checks how many particles are alive
 * afterwards. The fixture holds one emitter giving 10 particles a second, each living 1 second; a
 * test changes its fields, steps the scene and reads the count. A step is 1/60 second, so 60 steps
 * fill the emitter to 10 and 30 steps account for 5 births or deaths.
 */
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

// Member order matters: the scene must exist before the object made in it, and the object before
// its emitter.
struct ParticleSystemTest : ::testing::Test {
    TestScene scene;
    GameObject& smoke_object = scene.Create("steamSmoke");
    ParticleSystem& smoke = smoke_object.AddComponent<ParticleSystem>();

    ParticleSystemTest() {
        smoke.emission.rate_over_time = 10.0f;
        smoke.start_lifetime = 1.0f;
    }
    void MoveBy(float x_per_frame, int frames) {
        for (int i = 0; i < frames; ++i) {
            smoke_object.transform().Translate({x_per_frame, 0, 0}, false);
            scene.Step(1);
        }
    }
};

TEST_F(ParticleSystemTest, CountFollowsRateLifetimeAndStop) {
    scene.Step(60);
    EXPECT_TRUE(smoke.isPlaying()) << "plays on awake";
    EXPECT_EQ(smoke.particleCount(), 10);
    scene.Step(60);
    EXPECT_EQ(smoke.particleCount(), 10) << "births and deaths balance after one lifetime";

    // With emission off, half a second of deaths takes 10 down to 5. Switched on again, 5 are born
    // while the 5 old ones die.
    smoke.emission.enabled = false;
    scene.Step(30);
    EXPECT_EQ(smoke.particleCount(), 5);
    smoke.emission.enabled = true;
    scene.Step(30);
    EXPECT_EQ(smoke.particleCount(), 5);

    smoke.Pause();
    scene.Step(120);
    EXPECT_EQ(smoke.particleCount(), 5) << "paused particles neither age nor die";
    smoke.Play();
    // A plain Stop ends births but lets living particles finish; Stop(true) below removes them at
    // once.
    smoke.Stop();
    EXPECT_FALSE(smoke.isPlaying());
    EXPECT_TRUE(smoke.IsAlive());
    scene.Step(60);
    EXPECT_EQ(smoke.particleCount(), 0);
    EXPECT_FALSE(smoke.IsAlive());

    smoke.Play();
    scene.Step(30);
    smoke.Stop(true);
    EXPECT_EQ(smoke.particleCount(), 0);
}

TEST_F(ParticleSystemTest, RateOverDistanceCountsOnlyMovementWhilePlaying) {
    smoke.emission.rate_over_time = 0.0f;
    smoke.emission.rate_over_distance = 2.0f;
    scene.Step(1);
    MoveBy(0.5f, 20); // 10 units
    EXPECT_EQ(smoke.particleCount(), 20);
    EXPECT_FLOAT_EQ(smoke.particles().back().position.x, 10.0f);

    smoke.Stop(true);
    smoke_object.transform().SetPosition({500, 0, 0});
    smoke.Play();
    scene.Step(1);
    EXPECT_EQ(smoke.particleCount(), 0) << "a move while stopped is no distance travelled";

    // Ten units at 2 per unit would give 20; the scale halves that to 10. The next ten units would
    // reach 20 again, so the cap of 12 shows.
    ParticleSystem::SetQualityScale(0.5f);
    MoveBy(1.0f, 10);
    EXPECT_EQ(smoke.particleCount(), 10);

    smoke.max_particles = 12;
    MoveBy(1.0f, 10);
    EXPECT_EQ(smoke.particleCount(), 12);
}

TEST_F(ParticleSystemTest, PlayOnAwakeSwitchedOffInTheCreatingFrameHoldsIt) {
    GameObject& dust = scene.Create("wheel_dust");
    ParticleSystem& emitter = dust.AddComponent<ParticleSystem>();
    emitter.play_on_awake = false;
    scene.Step(30);
    EXPECT_TRUE(emitter.isStopped());
    EXPECT_EQ(emitter.particleCount(), 0);

    emitter.Play();
    scene.Step(30);
    EXPECT_GT(emitter.particleCount(), 0);
    dust.SetActive(false);
    EXPECT_TRUE(emitter.isStopped());
    EXPECT_EQ(emitter.particleCount(), 0);
}

TEST_F(ParticleSystemTest, FrozenGameHoldsParticlesUnlessUnscaled) {
    scene.Step(30);
    Time::SetTimeScale(0.0f);
    scene.Step(60);
    EXPECT_EQ(smoke.particleCount(), 5);
    smoke.use_unscaled_time = true;
    scene.Step(30);
    EXPECT_EQ(smoke.particleCount(), 10);
}

} // namespace
} // namespace rh
