/*
 * Checks when sequences resume, what stops them and what a failure does to them. The coroutines of
 * Scripted append a word to steps at the points they reach, so a test starts one, advances the
 * scene by a number of frames and compares the list. Time moves by scene.Step and the time scale,
 * not by waiting, which lets the tests name the exact frame where a wait should end.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rh {
namespace {

class Scripted : public Component {
public:
    std::vector<std::string> steps;
    bool flag = false;

    Sequence Timed() {
        steps.push_back("begin");
        co_await WaitForSeconds(0.5f);
        steps.push_back("game 0.5");
    }
    Sequence Realtime() {
        co_await WaitForSecondsRealtime(0.5f);
        steps.push_back("real 0.5");
    }
    Sequence Frames() {
        steps.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        steps.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        steps.push_back("f" + std::to_string(Time::frameCount()));
    }
    Sequence Child() {
        steps.push_back("child");
        co_await WaitForSeconds(0.1f);
        steps.push_back("child done");
    }
    Sequence Parent() {
        steps.push_back("parent");
        co_await Child();
        steps.push_back("parent done");
    }
    Sequence Waiting() {
        // The lambda captures this, so every check reads the current flag, not its value when the
        // wait began.
        co_await WaitUntil([this] { return flag; });
        steps.push_back("flag");
    }
    Sequence Forever() {
        for (;;) {
            // Waiting before the push means that starting the sequence adds no tick, so two frames
            // give exactly two.
            co_await NextFrame();
            steps.push_back("tick");
        }
    }
    Sequence Failing() {
        // Throws only after a wait, so the exception surfaces while the scene is stepping and not
        // inside the StartSequence call.
        co_await Child();
        throw std::runtime_error("derailed");
    }
    Sequence FailingParent() {
        co_await Failing();
        steps.push_back("after failure");
    }
};

struct SequenceTest : ::testing::Test {
    TestScene scene;
    // Must stay declared after scene, which its initializer uses: members are initialized in
    // declaration order.
    Scripted& script = scene.Create("s").AddComponent<Scripted>();
};

TEST_F(SequenceTest, GameTimeWaitsStopWhileFrozenRealtimeWaitsDoNot) {
    script.StartSequence(script.Timed());
    script.StartSequence(script.Realtime());
    EXPECT_EQ(script.steps, (std::vector<std::string>{"begin"})) << "a sequence runs to its first wait at once";
    Time::SetTimeScale(0.0f);
    scene.Step(60);
    EXPECT_EQ(script.steps, (std::vector<std::string>{"begin", "real 0.5"}));
    Time::SetTimeScale(1.0f);
    // With frames of 1/60 s, 29 of them make 0.483 s, just short of the wait, and two more make
    // 0.517 s. Checking on both sides of frame 30 keeps the test independent of how the sum rounds
    // at 0.5 s.
    scene.Step(29);
    EXPECT_EQ(script.steps.size(), 2u);
    scene.Step(2);
    EXPECT_EQ(script.steps.back(), "game 0.5");
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    // Brings the frame count to 1, so the part that runs inside StartSequence records f1. The next
    // two frames resume it once each, and the last one finds it finished.
    scene.Step(1);
    script.StartSequence(script.Frames());
    scene.Step(3);
    EXPECT_EQ(script.steps, (std::vector<std::string>{"f1", "f2", "f3"}));
}

TEST_F(SequenceTest, AwaitedChildRunsInsideItsParent) {
    script.StartSequence(script.Parent());
    EXPECT_EQ(script.steps, (std::vector<std::string>{"parent", "child"}));
    // The child's 0.1 s is six frames of 1/60 s; the seventh leaves room for rounding. The parent
    // must have resumed by then too.
    scene.Step(7);
    EXPECT_EQ(script.steps, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(SequenceTest, WaitUntilChecksEachFrame) {
    script.StartSequence(script.Waiting());
    scene.Step(5);
    EXPECT_TRUE(script.steps.empty());
    script.flag = true;
    scene.Step(1);
    EXPECT_EQ(script.steps, (std::vector<std::string>{"flag"}));
}

TEST_F(SequenceTest, StoppedByHandleByDeactivationAndByDestroyButNotByDisable) {
    SequenceId id = script.StartSequence(script.Forever());
    scene.Step(2);
    EXPECT_EQ(script.steps.size(), 2u);
    script.StopSequence(id);
    scene.Step(2);
    EXPECT_EQ(script.steps.size(), 2u);

    script.steps.clear();
    script.StartSequence(script.Forever());
    script.SetEnabled(false);
    scene.Step(2);
    EXPECT_EQ(script.steps.size(), 2u) << "disabling a component leaves its sequences running";
    script.SetEnabled(true);

    script.gameObject().SetActive(false);
    scene.Step(2);
    EXPECT_EQ(script.steps.size(), 2u);
    script.gameObject().SetActive(true);
    // A default SequenceId means nothing was started. This sequence is left running on purpose, so
    // that Destroy has one to end.
    EXPECT_FALSE(script.StartSequence(script.Forever()) == SequenceId{});
    Destroy(&script.gameObject());
    // The object is freed while these frames run, so script dangles afterwards and must not be
    // read again.
    scene.Step(3);
    // Nothing left running: the sequence frames were freed with their owner (checked under ASan).
}

TEST_F(SequenceTest, FailureStopsTheWholeSequenceAndIsLogged) {
    LogCapture log;
    script.StartSequence(script.FailingParent());
    // Ten frames outlast the child's 0.1 s wait, so the throw is reached and passes through both
    // awaiting sequences.
    scene.Step(10);
    EXPECT_EQ(std::count(script.steps.begin(), script.steps.end(), "after failure"), 0);
    EXPECT_TRUE(log.Contains("derailed"));
}

TEST_F(SequenceTest, InactiveObjectCannotStartOne) {
    LogCapture log;
    script.gameObject().SetActive(false);
    EXPECT_FALSE(script.StartSequence(script.Timed()));
    // Also shows that calling Timed() runs none of its body: the coroutine is created suspended,
    // and "begin" would appear only once it was started.
    EXPECT_TRUE(script.steps.empty());
    EXPECT_TRUE(log.Contains("cannot start"));
}

} // namespace
} // namespace rh
