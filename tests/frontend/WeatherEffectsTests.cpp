/*
 * Exercises the decorative sky and cursor components over simulated frames, with a frame time
 * picked to make the sums easy. Each test builds a scene, adds the component under test, steps a
 * known number of frames and reads back a material, transform, forecast or cursor state. Several
 * tests then set the time scale to zero to show that the effect holds still in a paused game. The
 * scene's seed governs the shared random numbers, and one test relies on it to show that
 * decoration does not draw from them.
 */
#include "frontend/HideMouse.h"
#include "frontend/LightningBoltMobile.h"
#include "frontend/RandomLightningPosition.h"
#include "frontend/RandomWeather.h"
#include "frontend/Rotate.h"
#include "frontend/SetScrollSpeed.h"
#include "frontend/SunShaftPosition.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SunShafts.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace rh {
namespace {

struct BoltRig {
    // The constructor body runs after all members are built, so it can use the renderer, bolt and
    // materials declared below it. The scene is declared first because the object and its
    // components are created from it.
    explicit BoltRig(float frame_time) : scene(1, frame_time) {
        renderer.SetSharedMaterial(first);
        bolt.lightningBolt1 = one;
        bolt.lightningBolt2 = two;
        bolt.lightningBolt3 = three;
    }
    TestScene scene;
    GameObject& object = scene.Create("LightningBolt");
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    LightningBoltMobile& bolt = object.AddComponent<LightningBoltMobile>();
    std::shared_ptr<Material> first = std::make_shared<Material>("first");
    std::shared_ptr<Material> one = std::make_shared<Material>("bolt1");
    std::shared_ptr<Material> two = std::make_shared<Material>("bolt2");
    std::shared_ptr<Material> three = std::make_shared<Material>("bolt3");
};

TEST(LightningBoltMobile, FlickersThroughItsMaterialsAndIsGoneAfterSixTenths) {
    // 0.01 s frames: the material at each elapsed time, sampled inside every 0.12 s step.
    BoltRig rig(0.01f);
    // The material changes at 0.12, 0.24, 0.36 and 0.48 s. Frame 17 is 0.17 s, after the first
    // change, so bolt2 shows; frame 41 is 0.41 s, after the third, so bolt2 is back.
    const struct {
        int frames; // elapsed frames
        const char* material;
    } steps[] = {{5, "first"}, {17, "bolt2"}, {29, "bolt3"}, {41, "bolt2"}, {53, "bolt1"}};
    int elapsed = 0;
    for (const auto& step : steps) {
        // The table holds totals, so only the difference is stepped: 5 frames, then 12 for each
        // later row.
        rig.scene.Step(step.frames - elapsed);
        elapsed = step.frames;
        SCOPED_TRACE(step.frames);
        EXPECT_EQ(rig.renderer.sharedMaterial()->name, step.material);
    }
    // The reference turns false once its object is destroyed, so it can be tested after the bolt
    // is gone, when the rig's plain reference must not be used.
    const Ref<GameObject> bolt = &rig.object;
    rig.scene.Step(6); // 0.59 s
    EXPECT_TRUE(bolt);
    // 61 frames make 0.61 s, just past the 0.6 s at which the bolt removes itself.
    rig.scene.Step(2);
    EXPECT_FALSE(bolt);
}

TEST(LightningBoltMobile, LongFrameEndsOnTheLatestStepAndPauseHoldsIt) {
    // Frames are cut to 0.1 s, so a hitch that crosses two steps is a frame that starts just short of one.
    BoltRig rig(0.1f);
    rig.bolt.timer = 0.11f;
    rig.scene.Step(); // 0.21 s: past 0.12 only
    EXPECT_EQ(rig.renderer.sharedMaterial()->name, "bolt2");
    rig.bolt.timer = 0.23f;
    rig.scene.Step(); // 0.33 s: past 0.24, short of 0.36
    EXPECT_EQ(rig.renderer.sharedMaterial()->name, "bolt3");
    // Setting the timer by hand skips the frames between, so the 0.36 step has not been applied
    // yet. Both steps fall due in one frame and the later one, bolt1, has to win.
    rig.bolt.timer = 0.47f;
    rig.scene.Step(); // 0.57 s: 0.36 and 0.48 in one frame
    EXPECT_EQ(rig.renderer.sharedMaterial()->name, "bolt1");
    Time::SetTimeScale(0.0f);
    // 100 frames of 0.1 s would be 10 s of running time, far beyond the bolt's 0.6 s life.
    rig.scene.Step(100);
    EXPECT_EQ(rig.renderer.sharedMaterial()->name, "bolt1");
    EXPECT_TRUE(Ref<GameObject>(&rig.object)) << "a paused bolt must not burn out";
}

TEST(RandomLightningPosition, JumpsEveryTwoSecondsOnARingOfWholeMetres) {
    TestScene scene;
    GameObject& strike = scene.Create("Lightning");
    auto& lightning = strike.AddComponent<RandomLightningPosition>();
    std::set<std::pair<float, float>> spots;
    Vector3 last = strike.transform().LocalPosition();
    for (int jump = 0; jump < 20; ++jump) {
        // At 60 frames a second this is 1.98 s, one frame short of the jump.
        scene.Step(119);
        EXPECT_EQ(strike.transform().LocalPosition(), last) << "moved before 2 s";
        // A jump sets the timer back to exactly zero, which marks the frame it happened in.
        // Allowing 3 frames absorbs rounding in the summed frame times, and stopping on the jump
        // starts the next round from zero again.
        ASSERT_TRUE(scene.RunUntil([&] { return lightning.timer == 0.0f; }, 3));
        last = strike.transform().LocalPosition();
        EXPECT_FLOAT_EQ(last.y, 45.0f);
        for (float c : {last.x, last.z}) {
            EXPECT_GE(c, -200.0f);
            // The range is lopsided: whole numbers from -200 up to 199, so 200 itself must not
            // turn up.
            EXPECT_LE(c, 199.0f);
            EXPECT_EQ(c, std::floor(c));
        }
        spots.insert({last.x, last.z});
    }
    // The set drops repeated spots. A few repeats in 20 jumps are tolerated, but a position that
    // hardly varies is not.
    EXPECT_GT(spots.size(), 15u);
    Time::SetTimeScale(0.0f);
    scene.Step(300);
    EXPECT_EQ(strike.transform().LocalPosition(), last);
}

TEST(SceneryRandom, DecorationLeavesTheGamesSeededNumbersAlone) {
    float undisturbed = 0.0f;
    {
        // The inner block ends this scene before the second one is made. Both runs use seed 7 and
        // 240 frames, so the next shared random value can differ only if the added components drew
        // from the same sequence.
        TestScene scene(7);
        scene.Step(240);
        undisturbed = Random::value();
    }
    TestScene scene(7);
    scene.Create("Lightning").AddComponent<RandomLightningPosition>();
    scene.Create("Clouds").AddComponent<Rotate>().speed = Vector3(0.0f, 1.0f, 0.0f);
    scene.Step(240); // two jumps and a start angle
    EXPECT_EQ(Random::value(), undisturbed);
}

TEST(SetScrollSpeed, TimerRunsWithGameTimeBackwardsWhenFlippedAndReachesTheMaterial) {
    const struct {
        bool flip;
        float expected;
    } cases[] = {{false, 3.0f}, {true, -3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flip);
        TestScene scene(1, 0.1f);
        GameObject& clouds = scene.Create("Clouds");
        auto shared = std::make_shared<Material>("clouds");
        auto& renderer = clouds.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(shared);
        auto& scroll = clouds.AddComponent<SetScrollSpeed>();
        scroll.speed = 1.5f;
        scroll.flipDirection = c.flip;
        // 20 frames of 0.1 s at speed 1.5 give 3.0, or -3.0 when flipped.
        scene.Step(20);
        EXPECT_NEAR(scroll.timer, c.expected, 1e-4f);
        // The value is written to the renderer's own material, which keeps other objects that use
        // the shared one unaffected.
        EXPECT_EQ(renderer.material()->GetFloat("_EnvTimer"), scroll.timer);
        EXPECT_FALSE(shared->HasFloat("_EnvTimer")) << "the shared material changed for every user";
        Time::SetTimeScale(0.0f);
        const float held = scroll.timer;
        scene.Step(8);
        EXPECT_EQ(scroll.timer, held);
    }
}

TEST(Rotate, StartsAtARandomAngleTurnsWithGameTimeAndStandsStillPaused) {
    TestScene scene(1, 0.1f);
    const Vector3 speed{0.0f, 30.0f, 0.0f};
    // Both objects get the same speed and differ only in name, so a difference in angle has to
    // come from the random start.
    auto make = [&](const char* name) -> Rotate& {
        auto& rotate = scene.Create(name).AddComponent<Rotate>();
        rotate.speed = speed;
        return rotate;
    };
    Rotate& a = make("CloudsA");
    Rotate& b = make("CloudsB");
    // The start angle is in place after the first step. Later angles are compared with this
    // reading, because the start itself cannot be predicted.
    scene.Step();
    const float start_a = a.transform().EulerAngles().y;
    const float start_b = b.transform().EulerAngles().y;
    EXPECT_NE(start_a, start_b) << "like objects start in step";
    // 10 frames of 0.1 s at 30 degrees a second turn it by 30 degrees.
    scene.Step(10); // 1 s
    EXPECT_NEAR(a.transform().EulerAngles().y - start_a, 30.0f, 0.01f);
    Time::SetTimeScale(0.0f);
    scene.Step(10);
    EXPECT_NEAR(a.transform().EulerAngles().y - start_a, 30.0f, 0.01f);
}

TEST(RandomWeather, RKeyForecastsAWeatherOfTheTwelve) {
    TestScene scene;
    auto& weather = scene.Create("Weather").AddComponent<WeatherSystem>();
    scene.Create("RandomWeather").AddComponent<RandomWeather>();
    std::set<int> forecast;
    for (int press = 0; press < 40; ++press) {
        // Puts the weather back to 1 so that each press starts from the same state.
        weather.SetWeatherInstant(1);
        // The key goes down in the next frame and up in the one after, so the two steps below
        // cover a whole press and the next round can press again.
        Input::Script().KeyDown(KeyCode::R, Time::frameCount() + 1);
        Input::Script().KeyUp(KeyCode::R, Time::frameCount() + 2);
        scene.Step(2);
        ASSERT_TRUE(weather.hasForecast());
        forecast.insert(weather.forecastType());
    }
    EXPECT_GE(*forecast.begin(), 1);
    EXPECT_LE(*forecast.rbegin(), 12);
    // 40 presses should reach more than 8 of the 12 weathers; a choice stuck on a few values fails
    // here.
    EXPECT_GT(forecast.size(), 8u);
}

TEST(HideMouse, LocksUntilEscapeAndFreesTheCursorWhileAPanelWantsIt) {
    TestScene scene;
    bool panel_open = false;
    auto& hide = scene.Create("HideMouse").AddComponent<HideMouse>();
    hide.MouseToggle = false;
    // Captures the flag by reference, so changing panel_open below is seen in the next frame
    // without touching the component.
    hide.cursor_wanted = [&] { return panel_open; };
    auto hidden = [] { return Cursor::lockState() == CursorLockMode::Locked && !Cursor::visible(); };
    auto free = [] { return Cursor::lockState() == CursorLockMode::None && Cursor::visible(); };
    scene.Step();
    // It was set to false above, so the component itself turned the toggle on.
    EXPECT_TRUE(hide.MouseToggle);
    EXPECT_TRUE(hidden());
    panel_open = true;
    scene.Step();
    EXPECT_TRUE(free());
    panel_open = false;
    scene.Step();
    EXPECT_TRUE(hidden());
    Input::Script().KeyDown(KeyCode::Escape, Time::frameCount() + 1);
    Input::Script().KeyUp(KeyCode::Escape, Time::frameCount() + 2);
    scene.Step();
    EXPECT_FALSE(hide.MouseToggle);
    EXPECT_TRUE(free());
    // These frames include the key's release, which must not toggle again.
    scene.Step(3);
    EXPECT_TRUE(free()) << "one press toggles once";
}

TEST(SunShaftPosition, GivesTheCamerasEffectTheSunGlow) {
    TestScene scene;
    GameObject& glow = scene.Create("SunGlow");
    GameObject& camera = scene.Create("Main");
    auto& shafts = camera.AddComponent<SunShafts>();
    // The component is given no reference to the glow, so it has to find that object itself by the
    // end of the first step.
    camera.AddComponent<SunShaftPosition>();
    scene.Step();
    EXPECT_EQ(shafts.sunTransform.Get(), &glow.transform());
}

} // namespace
} // namespace rh
