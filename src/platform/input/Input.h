#pragma once

#include "platform/core/Math.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <string_view>
#include <vector>

namespace rh {

/// What the player does this frame, as game code reads it: touches, keys, the mouse, axes and the gamepad. A
/// facade over the current engine's `InputState`; everything holds still from frame step 1 to the next frame.
class Input {
public:
    Input() = delete;

    static InputState& State();
    /// The test script (see `InputScript`).
    static InputScript& Script();

    static int touchCount();
    /// The touch at `index` (0..touchCount()-1), in the order the fingers went down.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    /// Held this frame / went down this frame / went up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    /// Button 0 is the left button, 1 the right, 2 the middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Screen pixels from the bottom-left corner, y up.
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();

    /// See `InputState::GetAxis` for the axes and their units.
    static float GetAxis(std::string_view name);

    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);
};

/// The mouse cursor's lock and visibility, as the game asks for them; the window layer applies them.
class Cursor {
public:
    Cursor() = delete;

    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
};

} // namespace rh
