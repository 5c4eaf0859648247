/*
 * Checks what Input::GetAxis returns for pointer, key and gamepad input. Events are scripted for
 * numbered frames before the scene reaches them, and each Step then plays one frame, so a reading
 * belongs to the frame last stepped. The comparisons are exact where an axis must rest at 0.
 */
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

struct InputAxisTest : ::testing::Test {
    TestScene scene;
    InputScript& script = Input::Script();
};

TEST_F(InputAxisTest, MouseAxesAreThisFramesPointerMotionTimesSensitivity) {
    // Both moves fall in frame 2 and add up: 15 + 10 px across, and -6 - 4 = -10 px vertically,
    // which reads -1.
    script.MouseMove({420, 290}, {15, -6}, 2);
    script.MouseMove({430, 290}, {10, -4}, 2);
    scene.Step(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.5f) << "25 px at 0.1 per pixel";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f) << "y is up: moving down reads negative";
    scene.Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "a still mouse reads 0";

    Input::State().pointer_axis_sensitivity = 0.05f;
    // The 60 by 30 px path takes two frames, 4 to 6. At 0.05 per pixel that reads 1.5 and 0.75.
    script.Drag(3, {100, 100}, {160, 130}, 4, 6); // 30 px right and 15 up per frame
    scene.Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no motion in the frame a finger lands";
    scene.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f) << "without a mouse the first finger is the pointer";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.75f);
}

TEST_F(InputAxisTest, KeyAndStickAxesAndUnknownNames) {
    script.KeyDown(KeyCode::RightArrow, 1);
    script.KeyDown(KeyCode::S, 1);
    script.At(2, InputEvent::GamepadAxisMoved(GamepadAxis::LeftY, 0.1f)); // inside the dead zone
    script.At(3, InputEvent::GamepadAxisMoved(GamepadAxis::LeftY, 0.6f));
    scene.Step(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    scene.Step();
    // S is still held, so key and stick add up: -1 + 0.6.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.4f);

    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    // Asked twice because the message must be logged only once per name, not on each read.
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(log.Count("Input axis \"Throttle\" is not set up"), 1);
}

} // namespace
} // namespace rh
