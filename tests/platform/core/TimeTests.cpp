/*
 * Checks how frame time, time scale and the fixed step combine into the clocks of Time. A
 * StepCounter counts its hooks and keeps what the clocks read inside FixedUpdate, while each
 * TestScene is given a frame length and stepped a known number of frames. Expected values are
 * therefore plain products of frames, length and scale, after the cut to the longest frame.
 */
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

class StepCounter : public Component {
public:
    int fixed = 0;
    int frames = 0;
    float fixed_delta_seen = 0.0f;
    float time_in_fixed = 0.0f;
    void FixedUpdate() override {
        ++fixed;
        // Copied inside the hook because deltaTime reads differently here than after the frame,
        // when the test looks.
        fixed_delta_seen = Time::deltaTime();
        time_in_fixed = Time::time();
    }
    void Update() override { ++frames; }
};

TEST(Time, FixedStepsFollowScaledTime) {
    struct Case {
        float frame_time;
        float time_scale;
        int frames;
        int expected_fixed_steps;
    };
    // Steps are game time divided by the 0.02 s fixed step. At scale 2 a 0.1 s frame holds 0.2 s
    // of game time, which would be 10 steps, but 5 run, so five frames give 25.
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 60, 50},                              // 50 steps per second of game time
        {1.0f / 60.0f, 0.5f, 60, 25}, {1.0f / 60.0f, 0.0f, 60, 0}, // frozen: no physics at all
        {0.2f, 1.0f, 5, 25}, // a slow frame counts as the longest frame, 0.1 s: 5 steps
        {0.1f, 2.0f, 5, 25}, // a fast-forwarded frame catches up with at most 5 steps
        {1.0f, 1.0f, 2, 10}, // a stall is cut to the longest frame: the rest is dropped, not run later
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no clock or leftover fixed time carries over.
        TestScene scene(1, c.frame_time);
        auto& counter = scene.Create("c").AddComponent<StepCounter>();
        Time::SetTimeScale(c.time_scale);
        scene.Step(c.frames);
        EXPECT_EQ(counter.fixed, c.expected_fixed_steps) << c.frame_time << " s frames at scale " << c.time_scale;
        EXPECT_EQ(counter.frames, c.frames);
    }
}

TEST(Time, ClocksOfAFrame) {
    TestScene scene(1, 0.05f);
    auto& counter = scene.Create("c").AddComponent<StepCounter>();
    scene.Step(20);
    EXPECT_EQ(Time::frameCount(), 20);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(counter.fixed_delta_seen, 0.02f) << "deltaTime reads the fixed step inside FixedUpdate";
    // Inside FixedUpdate, time() follows the fixed clock.
    EXPECT_NEAR(counter.time_in_fixed, Time::fixedTime(), 1e-6f);

    Time::SetTimeScale(0.0f);
    // Another 20 frames of 0.05 s: real time goes from 1 to 2 s while game time stays at 1.
    scene.Step(20);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-5f);
}

TEST(Time, AStallCountsAsTheLongestFrameOnEveryClock) {
    TestScene scene(1, 5.0f);
    scene.Step(2);
    EXPECT_FLOAT_EQ(Time::kMaximumDeltaTime, 0.1f) << "the frame time windowed play is cut to";
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kMaximumDeltaTime);
    // Two 5 s frames add 0.1 s each, so the clocks read 0.2 s and not 10 s.
    EXPECT_NEAR(Time::time(), 2 * Time::kMaximumDeltaTime, 1e-6f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2 * Time::kMaximumDeltaTime, 1e-6f);
}

} // namespace
} // namespace rh
