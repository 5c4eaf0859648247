/*
 * Turns the raw events of all sources into state that stays readable for one frame. PollInput
 * first clears last frame's edges and deltas, then collects events and runs each through Apply,
 * which hands them to the key, pad and touch helpers. An event that would give a finger, key or
 * button a second edge goes to held_over_ and is replayed at the head of the next frame. Held
 * keys, held pad buttons, stick values and the cursor position carry over between frames. The
 * getters only read the result, so they are meant to be called after PollInput.
 */
#include "platform/input/InputState.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Phases that fill a finger's frame: once one is set, later events of that finger wait for the
// next frame.
bool IsEdge(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// A lifted finger stays in tracked_, so the game can see its last phase, until the next PollInput
// erases it.
bool IsLifted(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

} // namespace

InputState::InputState() = default;
InputState::~InputState() = default;

// Null and already listed sources are ignored; a source listed twice would be gathered twice per
// frame. The pointer is not owned, so a source must be removed before it is destroyed, or
// PollInput would call through a dangling pointer.
void InputState::AddSource(InputSource* source) {
    if (source != nullptr && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
        sources_.push_back(source);
    }
}

void InputState::RemoveSource(InputSource* source) {
    std::erase(sources_, source);
}

// Later calls find script_ set and return the same object, so it is registered once, behind the
// sources added before it.
InputScript& InputState::Script() {
    if (!script_) {
        script_ = std::make_unique<InputScript>();
        AddSource(script_.get());
    }
    return *script_;
}

// The reference points into tracked_, so it must not be kept past the next PollInput, which erases
// and adds entries. When the index check yields false the caller gets a shared default Touch.
const Touch& InputState::GetTouch(int index) const {
    static const Touch kNoTouch{};
    if (!RH_ASSERT(index >= 0 && index < TouchCount(), "touch index out of range")) {
        return kNoTouch;
    }
    return tracked_[static_cast<std::size_t>(index)].touch;
}

bool InputState::IsMouseTouch(int index) const {
    return index >= 0 && index < TouchCount() && tracked_[static_cast<std::size_t>(index)].from_mouse;
}

float InputState::GetGamepadAxis(GamepadAxis axis) const {
    const auto index = static_cast<std::size_t>(axis);
    return index < kPadAxes ? pad_axes_[index] : 0.0f;
}

void InputState::PollInput() {
    // Fingers lifted last frame are gone; the others stand still until an event moves them.
    std::erase_if(tracked_, [](const Tracked& tracked) { return IsLifted(tracked.touch.phase); });
    for (Tracked& tracked : tracked_) {
        tracked.touch.phase = TouchPhase::Stationary;
        tracked.touch.deltaPosition = Vector2(0.0f);
    }
    // Edges and motion last one frame, while held_, pad_held_, pad_axes_ and mouse_position_ stay,
    // because sources report changes and not the current state.
    down_.reset();
    up_.reset();
    pad_down_.reset();
    pad_up_.reset();
    mouse_delta_ = Vector2(0.0f);
    scroll_delta_ = Vector2(0.0f);

    // Held-over events go in front of the new ones, since they are older. The swap also leaves
    // held_over_ empty, so Apply can push to it while this loop walks the separate events vector.
    std::vector<InputEvent> events;
    events.swap(held_over_);
    const std::int64_t frame = Time::frameCount();
    for (InputSource* source : sources_) {
        source->Gather(frame, events);
    }
    for (const InputEvent& event : events) {
        Apply(event);
    }

    // The mouse finger follows the cursor; a move in the frame the button went down shows in the next frame.
    if (Tracked* mouse = Find(kMouseFinger, true);
        mouse != nullptr && !IsEdge(mouse->touch.phase) && mouse->touch.position != mouse_position_) {
        MoveTouch(*mouse, mouse_position_);
    }
}

void InputState::Apply(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
    case Type::TouchDown: {
        if (Tracked* existing = Find(event.finger, false)) {
            if (IsLifted(existing->touch.phase)) {
                held_over_.push_back(event); // the same id lifted and put down again in one frame
            }
            return;
        }
        BeginTouch(event.finger, event.position, false);
        return;
    }
    case Type::TouchMove:
    case Type::TouchUp:
    case Type::TouchCancel: {
        // Events for a finger that is not tracked are dropped, such as a move that was held over
        // after the finger's lift.
        Tracked* tracked = Find(event.finger, false);
        if (tracked == nullptr) {
            return;
        }
        // Already at an edge this frame: the event belongs to the next frame (or to a finger put down again).
        if (IsEdge(tracked->touch.phase)) {
            // Example: down at (100, 100), a move to (110, 100) and a lift all arrive in frame 5.
            // Frame 5 shows Began at (100, 100); frame 6 replays the other two and shows Ended
            // with deltaPosition (10, 0).
            held_over_.push_back(event);
            return;
        }
        // The move comes before the end, so the lift position counts in the last delta and in the
        // tap test of EndTouch.
        if (event.has_position) {
            MoveTouch(*tracked, event.position);
        }
        if (event.type != Type::TouchMove) {
            EndTouch(*tracked, event.type == Type::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled);
        }
        return;
    }
    case Type::KeyDown:
    case Type::KeyUp:
        ApplyKey(event.key, event.type == Type::KeyDown, event);
        return;
    case Type::MouseMove:
        // The newest position stands while the deltas add up: two events of 3 and 4 px in one
        // frame give 7.
        mouse_position_ = event.position;
        mouse_delta_ += event.delta;
        return;
    case Type::MouseWheel:
        scroll_delta_ += event.delta;
        return;
    case Type::GamepadButtonDown:
    case Type::GamepadButtonUp:
        ApplyPadButton(event.gamepad_button, event.type == Type::GamepadButtonDown, event);
        return;
    case Type::GamepadAxisMoved:
        if (static_cast<std::size_t>(event.gamepad_axis) < kPadAxes) {
            pad_axes_[static_cast<std::size_t>(event.gamepad_axis)] = event.value;
        }
        return;
    case Type::FocusLost:
        LoseFocus();
        return;
    }
}

// Sets the held state and the edges from one key event. A down for a held key and an up for a key
// that is not held change nothing, so a stray release after LoseFocus gives no second up edge.
void InputState::ApplyKey(KeyCode key, bool down, const InputEvent& event) {
    if (key == KeyCode::None || key >= KeyCode::Count) {
        return;
    }
    const std::size_t index = Index(key);
    // After one edge in this frame every later event of the key waits, so their order is kept.
    if (down_.test(index) || up_.test(index)) {
        held_over_.push_back(event);
        return;
    }
    if (down) {
        if (held_.test(index)) {
            return; // auto-repeat
        }
        held_.set(index);
        down_.set(index);
        if (key == KeyCode::Mouse0 && mouse_as_touch && Find(kMouseFinger, true) == nullptr) {
            BeginTouch(kMouseFinger, mouse_position_, true);
        }
        return;
    }
    if (!held_.test(index)) {
        return;
    }
    held_.reset(index);
    up_.set(index);
    if (key == KeyCode::Mouse0) {
        // The cursor is otherwise copied to the mouse finger at the end of PollInput, so it is
        // brought up to date here before the tap distance is measured. mouse_as_touch is not
        // asked, so a touch already begun still ends if the option was switched off meanwhile.
        if (Tracked* mouse = Find(kMouseFinger, true); mouse != nullptr && !IsLifted(mouse->touch.phase)) {
            MoveTouch(*mouse, mouse_position_);
            EndTouch(*mouse, TouchPhase::Ended);
        }
    }
}

// Follows the same one-edge rule as ApplyKey. The index is checked first because std::bitset::test
// throws when it is out of range.
void InputState::ApplyPadButton(GamepadButton button, bool down, const InputEvent& event) {
    const std::size_t index = Index(button);
    if (index >= kPadButtons) {
        return;
    }
    if (pad_down_.test(index) || pad_up_.test(index)) {
        held_over_.push_back(event);
        return;
    }
    if (down) {
        if (!pad_held_.test(index)) {
            pad_held_.set(index);
            pad_down_.set(index);
        }
        return;
    }
    if (!pad_held_.test(index)) {
        return;
    }
    pad_held_.reset(index);
    pad_up_.set(index);
}

void InputState::BeginTouch(std::int64_t finger, Vector2 position, bool from_mouse) {
    // Takes the lowest free fingerId: with 0 and 1 down, once 0 has left tracked_ the next finger
    // gets 0 again. A finger lifted in this frame still occupies its number.
    int finger_id = 0;
    while (std::any_of(tracked_.begin(), tracked_.end(),
                       [finger_id](const Tracked& tracked) { return tracked.touch.fingerId == finger_id; })) {
        ++finger_id;
    }
    const float now = Time::realtimeSinceStartup();
    int tap_count = 1;
    // Time runs from the end of the last tap to this touch going down. With the default limits, a
    // tap that ended at 1.0 s followed by a down at 1.3 s, 10 px away, gives tapCount 2; a down at
    // 1.6 s starts again at 1.
    if (last_tap_.valid && now - last_tap_.time <= multi_tap_time &&
        glm::distance(position, last_tap_.position) <= multi_tap_distance) {
        tap_count = last_tap_.count + 1;
    }
    Touch touch;
    touch.fingerId = finger_id;
    touch.phase = TouchPhase::Began;
    touch.position = position;
    touch.tapCount = tap_count;
    tracked_.push_back({touch, finger, from_mouse, position});
}

// Sums the moves of one frame: x from 100 to 104 to 110 leaves a deltaPosition of 10. A move to
// the same place returns early, so the finger stays Stationary.
void InputState::MoveTouch(Tracked& tracked, Vector2 position) {
    if (position == tracked.touch.position) {
        return;
    }
    tracked.touch.deltaPosition += position - tracked.touch.position;
    tracked.touch.position = position;
    if (tracked.touch.phase == TouchPhase::Stationary) {
        tracked.touch.phase = TouchPhase::Moved;
    }
}

// Records a tap for BeginTouch to continue. Only the start and end points are compared, so neither
// a detour nor a long press stops a touch from counting; a cancel or a longer drag breaks the
// chain.
void InputState::EndTouch(Tracked& tracked, TouchPhase phase) {
    tracked.touch.phase = phase;
    if (phase == TouchPhase::Ended && glm::distance(tracked.touch.position, tracked.start) <= multi_tap_distance) {
        last_tap_ = {true, Time::realtimeSinceStartup(), tracked.touch.position, tracked.touch.tapCount};
    } else {
        last_tap_.valid = false;
    }
}

// The mouse finger is matched by its flag alone, so a device finger numbered -1 is not mistaken
// for it. The pointer goes into tracked_ and is good only until a touch is added or erased.
InputState::Tracked* InputState::Find(std::int64_t finger, bool from_mouse) {
    for (Tracked& tracked : tracked_) {
        if (tracked.from_mouse == from_mouse && (from_mouse || tracked.finger == finger)) {
            return &tracked;
        }
    }
    return nullptr;
}

void InputState::LoseFocus() {
    for (Tracked& tracked : tracked_) {
        if (!IsLifted(tracked.touch.phase)) {
            tracked.touch.phase = TouchPhase::Canceled;
        }
    }
    last_tap_.valid = false;
    // The up edges are copied from the held sets, so this must come before the resets.
    up_ |= held_;
    held_.reset();
    pad_up_ |= pad_held_;
    pad_held_.reset();
    std::fill(std::begin(pad_axes_), std::end(pad_axes_), 0.0f);
}

Vector2 InputState::PointerDelta() const {
    if (mouse_delta_ != Vector2(0.0f)) {
        return mouse_delta_;
    }
    // The first device finger decides even when it stands still and a second one moves. The mouse
    // finger is skipped because its motion is the cursor's.
    for (const Tracked& tracked : tracked_) {
        if (!tracked.from_mouse) {
            return tracked.touch.deltaPosition;
        }
    }
    return Vector2(0.0f);
}

// Opposite keys cancel to 0, and two keys for the same side still count as 1.
float InputState::KeyAxis(KeyCode negative, KeyCode negative_alt, KeyCode positive, KeyCode positive_alt) const {
    float value = 0.0f;
    if (GetKey(positive) || GetKey(positive_alt)) {
        value += 1.0f;
    }
    if (GetKey(negative) || GetKey(negative_alt)) {
        value -= 1.0f;
    }
    return value;
}

float InputState::GetAxis(std::string_view name) const {
    const auto stick = [this](GamepadAxis axis) {
        const float value = GetGamepadAxis(axis);
        // The dead zone cuts without rescaling: at the default 0.2, a deflection of 0.19 reads 0
        // and 0.25 reads 0.25.
        return std::fabs(value) < gamepad_dead_zone ? 0.0f : value;
    };
    if (name == "Mouse X") {
        return PointerDelta().x * pointer_axis_sensitivity;
    }
    if (name == "Mouse Y") {
        return PointerDelta().y * pointer_axis_sensitivity;
    }
    if (name == "Mouse ScrollWheel") {
        return scroll_delta_.y * scroll_axis_sensitivity;
    }
    if (name == "Horizontal") {
        const float keys = KeyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
        // Keys and stick add up before the clamp: D with the stick at 0.6 gives 1, and D with the
        // stick at -0.3 gives 0.7.
        return Mathf::Clamp(keys + stick(GamepadAxis::LeftX), -1.0f, 1.0f);
    }
    if (name == "Vertical") {
        const float keys = KeyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
        return Mathf::Clamp(keys + stick(GamepadAxis::LeftY), -1.0f, 1.0f);
    }
    // Remembers the name so that a query made every frame does not fill the log; the set is
    // mutable because this getter is const.
    if (unknown_axes_logged_.find(name) == unknown_axes_logged_.end()) {
        unknown_axes_logged_.emplace(name);
        Log::Warning("Input axis \"{}\" is not set up; it reads 0", name);
    }
    return 0.0f;
}

} // namespace rh
