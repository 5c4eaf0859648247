/*
 * Gives game code static access to the input of the current engine. Calls are passed on to that
 * engine's InputState, with mouse buttons first turned into key codes so that they share the key
 * queries. The cursor settings live in the same state object, so reads and writes from anywhere
 * meet there.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace rh {

namespace {

// Numbers outside 0 to 2 give None. The rest are offsets from Mouse0, so the codes for the three
// buttons must stay consecutive and in this order.
KeyCode MouseKey(int button) {
    if (button < 0 || button > 2) {
        return KeyCode::None;
    }
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

} // namespace

InputState& Input::State() {
    // Looked up at each call and not cached, so the result follows a change of the current engine.
    return Engine::Current().Service<InputState>();
}

InputScript& Input::Script() {
    return State().Script();
}

int Input::touchCount() {
    return State().TouchCount();
}

Touch Input::GetTouch(int index) {
    return State().GetTouch(index);
}

// Builds a new vector at each call, in index order. The list is the caller's own, while GetTouch
// avoids the allocation when one touch is enough.
std::vector<Touch> Input::touches() {
    const InputState& state = State();
    std::vector<Touch> all;
    all.reserve(static_cast<std::size_t>(state.TouchCount()));
    for (int i = 0; i < state.TouchCount(); ++i) {
        all.push_back(state.GetTouch(i));
    }
    return all;
}

bool Input::GetKey(KeyCode key) {
    return State().GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    return State().GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    return State().GetKeyUp(key);
}

bool Input::anyKey() {
    return State().AnyKey();
}

bool Input::anyKeyDown() {
    return State().AnyKeyDown();
}

bool Input::GetMouseButton(int button) {
    return State().GetKey(MouseKey(button));
}

bool Input::GetMouseButtonDown(int button) {
    return State().GetKeyDown(MouseKey(button));
}

bool Input::GetMouseButtonUp(int button) {
    return State().GetKeyUp(MouseKey(button));
}

Vector2 Input::mousePosition() {
    return State().MousePosition();
}

Vector2 Input::mouseScrollDelta() {
    return State().MouseScrollDelta();
}

float Input::GetAxis(std::string_view name) {
    return State().GetAxis(name);
}

bool Input::GetGamepadButton(GamepadButton button) {
    return State().GetGamepadButton(button);
}

bool Input::GetGamepadButtonDown(GamepadButton button) {
    return State().GetGamepadButtonDown(button);
}

bool Input::GetGamepadButtonUp(GamepadButton button) {
    return State().GetGamepadButtonUp(button);
}

float Input::GetGamepadAxis(GamepadAxis axis) {
    return State().GetGamepadAxis(axis);
}

CursorLockMode Cursor::lockState() {
    return Input::State().cursor_lock_mode;
}

void Cursor::SetLockState(CursorLockMode mode) {
    // Only records the wish; lockState returns the new mode from then on, whatever the window has
    // done about it.
    Input::State().cursor_lock_mode = mode;
}

bool Cursor::visible() {
    return Input::State().cursor_visible;
}

void Cursor::SetVisible(bool visible) {
    Input::State().cursor_visible = visible;
}

} // namespace rh
