/*
 * Checks calls that a component schedules by method name: their delay, repetition, cancelling, and
 * the loss of pending calls when the component is destroyed. Horn publishes its callable methods
 * through an InvokeTable and counts the calls; the fixture's scene is stepped in frames of 1/60 s
 * to let the delays run out.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

class Horn : public Component {
public:
    static inline int sounded_anywhere = 0;
    int sounded = 0;
    int stopped = 0;
    void Sound() {
        ++sounded;
        ++sounded_anywhere;
    }
    void AudioFinished() { ++stopped; }
    // The table is a static local, built once and shared by all Horns, so the returned pointer
    // stays valid. A name not listed here cannot be invoked.
    const InvokeTable* GetInvokeTable() const override {
        static const InvokeTable table =
            InvokeTable::Of<Horn>({{"Sound", &Horn::Sound}, {"AudioFinished", &Horn::AudioFinished}});
        return &table;
    }
};

struct InvokeTest : ::testing::Test {
    TestScene scene;
    // Initialised from scene, so it must stay declared after it.
    Horn& horn = scene.Create("horn").AddComponent<Horn>();
};

TEST_F(InvokeTest, CallsByNameAfterTheDelayOnGameTime) {
    horn.Invoke("AudioFinished", 0.5f);
    EXPECT_TRUE(horn.IsInvoking("AudioFinished"));
    // 29 frames are 0.483 s, just short of the delay. The 60 frozen frames add nothing, and two
    // more make 0.517 s.
    scene.Step(29);
    EXPECT_EQ(horn.stopped, 0);
    Time::SetTimeScale(0.0f);
    scene.Step(60);
    EXPECT_EQ(horn.stopped, 0) << "a frozen game holds delayed calls";
    Time::SetTimeScale(1.0f);
    scene.Step(2);
    EXPECT_EQ(horn.stopped, 1);
    EXPECT_FALSE(horn.IsInvoking("AudioFinished"));
}

TEST_F(InvokeTest, CancelAndRepeat) {
    horn.Invoke("AudioFinished", 0.2f);
    horn.InvokeRepeating("Sound", 0.1f, 0.25f);
    horn.CancelInvoke("AudioFinished");
    EXPECT_FALSE(horn.IsInvoking("AudioFinished"));
    EXPECT_TRUE(horn.IsInvoking("Sound"));
    horn.SetEnabled(false); // delayed calls do not care about the enabled flag
    scene.Step(60);         // 1 s: calls at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(horn.stopped, 0);
    EXPECT_EQ(horn.sounded, 4);
    horn.CancelInvoke();
    scene.Step(60);
    EXPECT_EQ(horn.sounded, 4);
}

TEST_F(InvokeTest, UnknownNameIsLoggedAndDestroyCancels) {
    LogCapture log;
    horn.Invoke("Honk", 0.1f);
    EXPECT_TRUE(log.Contains("Horn on \"horn\" has no method \"Honk\" to invoke"));
    EXPECT_FALSE(horn.IsInvoking("Honk"));

    // The count is static because the Horn itself is gone when it is read.
    Horn::sounded_anywhere = 0;
    horn.Invoke("Sound", 0.5f);
    Destroy(&horn.gameObject());
    scene.Step(60);
    EXPECT_EQ(Horn::sounded_anywhere, 0) << "a destroyed component's delayed calls are dropped";
}

} // namespace
} // namespace rh
