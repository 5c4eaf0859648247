#pragma once

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

#include <cstdint>
#include <vector>

namespace rh {

/// One raw event from a device, in screen pixels from the bottom-left corner (y up). `InputState` turns a frame's
/// events into touches, key edges and axes.
struct InputEvent {
    enum class Type {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        MouseMove,
        MouseWheel,
        GamepadButtonDown,
        GamepadButtonUp,
        GamepadAxisMoved,
        /// The window or app lost focus: every key and button is released and every finger canceled.
        FocusLost,
    };

    Type type = Type::KeyDown;
    /// The device's finger id (any number, unique while the finger is down).
    std::int64_t finger = 0;
    KeyCode key = KeyCode::None;
    GamepadButton gamepad_button = GamepadButton::South;
    GamepadAxis gamepad_axis = GamepadAxis::LeftX;
    Vector2 position{0.0f};
    /// False for a finger lift that does not say where (the finger's last position stands).
    bool has_position = true;
    /// Mouse motion in pixels (y up), also reported while the cursor is locked; wheel steps for `MouseWheel`.
    Vector2 delta{0.0f};
    float value = 0.0f;

    static InputEvent TouchDown(std::int64_t finger, Vector2 position) {
        return {.type = Type::TouchDown, .finger = finger, .position = position};
    }
    static InputEvent TouchMove(std::int64_t finger, Vector2 position) {
        return {.type = Type::TouchMove, .finger = finger, .position = position};
    }
    static InputEvent TouchUp(std::int64_t finger) {
        return {.type = Type::TouchUp, .finger = finger, .has_position = false};
    }
    static InputEvent TouchUp(std::int64_t finger, Vector2 position) {
        return {.type = Type::TouchUp, .finger = finger, .position = position};
    }
    static InputEvent TouchCancel(std::int64_t finger) {
        return {.type = Type::TouchCancel, .finger = finger, .has_position = false};
    }
    static InputEvent KeyDown(KeyCode key) { return {.type = Type::KeyDown, .key = key}; }
    static InputEvent KeyUp(KeyCode key) { return {.type = Type::KeyUp, .key = key}; }
    static InputEvent MouseMove(Vector2 position, Vector2 delta) {
        return {.type = Type::MouseMove, .position = position, .delta = delta};
    }
    static InputEvent MouseWheel(Vector2 steps) { return {.type = Type::MouseWheel, .delta = steps}; }
    static InputEvent GamepadButtonDown(GamepadButton button) {
        return {.type = Type::GamepadButtonDown, .gamepad_button = button};
    }
    static InputEvent GamepadButtonUp(GamepadButton button) {
        return {.type = Type::GamepadButtonUp, .gamepad_button = button};
    }
    static InputEvent GamepadAxisMoved(GamepadAxis axis, float value) {
        return {.type = Type::GamepadAxisMoved, .gamepad_axis = axis, .value = value};
    }
    static InputEvent FocusLost() { return {.type = Type::FocusLost}; }
};

/// Something that produces input events: the window layer (device events) or a test's `InputScript`. `InputState`
/// asks every source once per frame, in frame step 1, in the order the sources were added.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events that arrived for frame `frame` (`Time::frameCount()`), oldest first.
    virtual void Gather(std::int64_t frame, std::vector<InputEvent>& out) = 0;
};

} // namespace rh
