/*
 * Checks how the touches a game sees are built up, frame by frame, from timed input events. A test
 * writes finger, mouse and focus events into the shared input script with the frame they are due
 * in, then steps the scene and reads the current frame's touches back through Input. The frame
 * numbers carry the whole timing, so the steps a test has taken must add up to the frame it means
 * to look at.
 */
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace rh {
namespace {

struct InputTouchTest : ::testing::Test {
    TestScene scene;
    // Bound once scene has been constructed, since members are initialised in the order they are
    // declared; keep it below scene.
    InputScript& script = Input::Script();

    /// The touch with this fingerId in the current frame, if any.
    static std::optional<Touch> Finger(int finger_id) {
        // Hands back a copy, so a result keeps its values when the scene steps on. A caller that
        // dereferences it must know the finger is there.
        for (const Touch& touch : Input::touches()) {
            if (touch.fingerId == finger_id) {
                return touch;
            }
        }
        return std::nullopt;
    }
};

TEST_F(InputTouchTest, PhasesFollowTheScriptFrameByFrame) {
    script.TouchDown(7, {100, 100}, 3);
    script.TouchMove(7, {110, 95}, 5);
    script.TouchMove(7, {112, 95}, 5); // two moves in one frame add up
    script.TouchUp(7, 8);

    struct Row {
        int touches;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // Row i describes frame i + 1, so the press due in frame 3 is the third row. The delta is
    // measured from the frame before: 112 − 100 and 95 − 100 give {12, −5}. Rows without touches
    // leave the rest blank because the loop skips them.
    const std::vector<Row> frames = {
        {0, {}, {}, {}},
        {0, {}, {}, {}},
        {1, TouchPhase::Began, {100, 100}, {0, 0}},
        {1, TouchPhase::Stationary, {100, 100}, {0, 0}},
        {1, TouchPhase::Moved, {112, 95}, {12, -5}},
        {1, TouchPhase::Stationary, {112, 95}, {0, 0}},
        {1, TouchPhase::Stationary, {112, 95}, {0, 0}},
        {1, TouchPhase::Ended, {112, 95}, {0, 0}},
        {0, {}, {}, {}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        scene.Step();
        SCOPED_TRACE(testing::Message() << "frame " << Time::frameCount());
        // Ends the test on a mismatch, since GetTouch(0) below needs a touch to read.
        ASSERT_EQ(Input::touchCount(), frames[i].touches);
        if (frames[i].touches == 0) {
            continue;
        }
        const Touch touch = Input::GetTouch(0);
        // The script's finger 7 shows as 0: the game sees small ids of its own, not the device's
        // numbers.
        EXPECT_EQ(touch.fingerId, 0);
        EXPECT_EQ(touch.phase, frames[i].phase);
        EXPECT_EQ(touch.position, frames[i].position);
        EXPECT_EQ(touch.deltaPosition, frames[i].delta);
        EXPECT_EQ(touch.tapCount, 1);
    }
}

TEST_F(InputTouchTest, AnEdgeInTheFrameOfAnotherWaitsForTheNextFrame) {
    // Down and up between two frames: the tap is still seen, Began then Ended.
    script.TouchDown(1, {50, 50}, 2);
    script.TouchUp(1, 2);
    // Down and move in one frame: Began where the finger landed, the move a frame later.
    script.TouchDown(2, {300, 300}, 5);
    script.TouchMove(2, {320, 300}, 5);

    // The script has press and release both in frame 2; the release is held back to frame 3.
    scene.Step(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // On to frame 5, where the second finger lands at x = 300. Its move waits for frame 6 and
    // gives 320 − 300 = 20 there.
    scene.Step(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(300, 300));
    scene.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
}

TEST_F(InputTouchTest, FingerIdsAreTheLowestFreeAndTheListKeepsLandingOrder) {
    script.TouchDown(1017, {10, 10}, 1);
    script.TouchDown(42, {500, 10}, 1);
    script.TouchUp(1017, 3);
    script.TouchDown(99, {900, 10}, 5);
    scene.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    // On to frame 5. Finger 1017 left in frame 3 and freed id 0, which finger 99 takes although it
    // stands second in the list. A list index is therefore not a finger id.
    scene.Step(4);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "the finger that stayed comes first";
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(500, 10));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the new finger takes the freed id";
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTouchTest, TapCountGrowsForQuickTapsInOnePlace) {
    script.Tap(0, {200, 200}, 2);
    script.Tap(0, {210, 205}, 6);  // 4 frames later, 11 px away: a double tap
    script.Tap(0, {600, 200}, 10); // quick but far away: a new first tap
    script.Tap(0, {600, 200}, 50); // near but 40 frames (0.67 s) later
    script.Drag(0, {100, 100}, {300, 100}, 60, 62);
    script.Tap(0, {300, 100}, 64); // after a drag, which is no tap

    // Pairs of the frame a press lands in and the tap count it should carry. The press in frame 64
    // comes two frames after the drag let go on the same spot, so it would count 2 if the drag
    // passed for a tap.
    const std::vector<std::pair<std::int64_t, int>> taps = {{2, 1}, {6, 2}, {10, 1}, {50, 1}, {60, 1}, {64, 1}};
    for (const auto& [frame, count] : taps) {
        // The init-capture makes a plain variable of frame, as C++17 does not let a lambda capture
        // a structured binding by name.
        scene.RunUntil([frame = frame] { return Time::frameCount() == frame; }, 100);
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << frame;
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(Input::GetTouch(0).tapCount, count) << "frame " << frame;
        scene.Step();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).tapCount, count) << "the count holds for the finger's life";
    }
}

TEST_F(InputTouchTest, CancelAndFocusLossEndTouchesWithoutATap) {
    script.TouchDown(0, {10, 10}, 1);
    script.TouchDown(1, {90, 10}, 1);
    script.TouchCancel(0, 3);
    script.At(5, InputEvent::FocusLost());
    // Frame 3 cancels the first finger and leaves the second alone; frame 5 then cancels the
    // second through the focus loss.
    scene.Step(3);
    ASSERT_TRUE(Finger(0));
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Canceled);
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Stationary);
    scene.Step(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    scene.Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // Four frames after the first finger was canceled on this very spot, a gap that makes a double
    // tap when the earlier touch was a real tap.
    script.Tap(0, {10, 10}, Time::frameCount() + 1);
    scene.Step();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1) << "a canceled touch is no tap";
}

TEST_F(InputTouchTest, MouseLeftButtonActsAsOneFinger) {
    // Moves the pointer with no button held, so that the press in frame 2 has a place to begin at.
    script.MouseMove({400, 300}, {0, 0}, 1);
    script.KeyDown(KeyCode::Mouse0, 2);
    script.MouseMove({420, 290}, {20, -10}, 2); // shows as a move in the next frame
    script.MouseMove({430, 290}, {10, 0}, 4);
    script.KeyUp(KeyCode::Mouse0, 5);

    scene.Step(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::State().IsMouseTouch(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 300));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    scene.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(420, 290));
    scene.Step();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 0));
    scene.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // With the switch off the button still reads as held, but no touch is made from it.
    Input::State().mouse_as_touch = false;
    script.KeyDown(KeyCode::Mouse0, Time::frameCount() + 1);
    scene.Step(2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
} // namespace rh
