/*
 * Turns requests for finger actions into touch events with an arrival frame. Down, Move, Up and
 * LiftAll go through Queue, which picks the frame from the finger's record in fingers_ and files
 * the event in script_; Gather later passes out what script_ holds for a frame. The down flag
 * changes at the request, while Busy compares the arrival frame with the clock.
 */
#include "app/autopilot/TouchHand.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"

#include <algorithm>

namespace rh {

TouchHand::TouchHand(InputState& input) : input_(input) {
    input_.AddSource(this);
}

// Leaves only when the engine's present InputState is the one joined at construction, so input_ is
// not used once that service is gone or replaced.
TouchHand::~TouchHand() {
    // The engine and its input service may already be gone at the end of a run.
    if (Engine::Exists() && Engine::Current().FindService<InputState>() == &input_) {
        input_.RemoveSource(this);
    }
}

// The reference lasts only until another new id is added, since fingers_ may then move its
// elements.
TouchHand::Finger& TouchHand::Get(std::int64_t finger) {
    auto found = std::find_if(fingers_.begin(), fingers_.end(), [finger](const Finger& f) { return f.id == finger; });
    if (found != fingers_.end()) {
        return *found;
    }
    return fingers_.emplace_back(Finger{.id = finger, .down = false, .last_frame = 0, .last_moved = false});
}

const TouchHand::Finger* TouchHand::Find(std::int64_t finger) const {
    auto found = std::find_if(fingers_.begin(), fingers_.end(), [finger](const Finger& f) { return f.id == finger; });
    return found != fingers_.end() ? &*found : nullptr;
}

void TouchHand::Queue(Finger& finger, InputEvent event) {
    const bool moves = event.type == InputEvent::Type::TouchMove;
    // Moves and a lift may follow moves in the same frame; anything else waits for the frame after.
    const bool shares_frame = finger.last_moved && (moves || event.type == InputEvent::Type::TouchUp);
    // Asked in frame 100, a new finger's tap goes down in 101 and lifts in 102; down, move, move,
    // up gives 101, 102, 102, 102.
    const std::int64_t frame = std::max(Time::frameCount() + 1, finger.last_frame + (shares_frame ? 0 : 1));
    script_.At(frame, event);
    finger.last_frame = frame;
    finger.last_moved = moves;
}

void TouchHand::Tap(std::int64_t finger, Vector2 point) {
    Down(finger, point);
    Up(finger);
}

void TouchHand::Down(std::int64_t finger, Vector2 point) {
    Finger& state = Get(finger);
    Queue(state, InputEvent::TouchDown(finger, point));
    state.down = true;
}

void TouchHand::Move(std::int64_t finger, Vector2 point) {
    Queue(Get(finger), InputEvent::TouchMove(finger, point));
}

void TouchHand::Up(std::int64_t finger) {
    Finger& state = Get(finger);
    Queue(state, InputEvent::TouchUp(finger));
    state.down = false;
}

void TouchHand::LiftAll() {
    // Queue adds no finger, so the loop's references stay valid.
    for (Finger& finger : fingers_) {
        if (finger.down) {
            Queue(finger, InputEvent::TouchUp(finger.id));
            finger.down = false;
        }
    }
}

bool TouchHand::IsDown(std::int64_t finger) const {
    const Finger* state = Find(finger);
    return state != nullptr && state->down;
}

bool TouchHand::Busy(std::int64_t finger) const {
    const Finger* state = Find(finger);
    return state != nullptr && state->last_frame > Time::frameCount();
}

void TouchHand::Gather(std::int64_t frame, std::vector<InputEvent>& out) {
    script_.Gather(frame, out);
}

} // namespace rh
