/*
 * Queues input events for chosen frames and releases them when those frames come. The helpers for
 * touches, keys and the mouse all end in At, which appends to one pending list, and Gather moves
 * the due events from it to the caller. Events may be queued in any frame order, since Gather
 * sorts what it releases.
 */
#include "platform/input/InputScript.h"

#include "platform/core/Assert.h"

#include <algorithm>

namespace rh {

void InputScript::At(std::int64_t frame, InputEvent event) {
    pending_.push_back({frame, event});
}

void InputScript::TouchDown(std::int64_t finger, Vector2 position, std::int64_t frame) {
    At(frame, InputEvent::TouchDown(finger, position));
}

void InputScript::TouchMove(std::int64_t finger, Vector2 position, std::int64_t frame) {
    At(frame, InputEvent::TouchMove(finger, position));
}

void InputScript::TouchUp(std::int64_t finger, std::int64_t frame) {
    At(frame, InputEvent::TouchUp(finger));
}

void InputScript::TouchCancel(std::int64_t finger, std::int64_t frame) {
    At(frame, InputEvent::TouchCancel(finger));
}

void InputScript::Tap(std::int64_t finger, Vector2 position, std::int64_t frame) {
    TouchDown(finger, position, frame);
    // The release goes on the next frame, so a tap at frame 10 is down in frame 10 and up in frame
    // 11.
    TouchUp(finger, frame + 1);
}

void InputScript::Drag(std::int64_t finger, Vector2 from, Vector2 to, std::int64_t first_frame,
                       std::int64_t last_frame) {
    if (!RH_ASSERT(last_frame > first_frame, "a drag lasts at least two frames")) {
        return;
    }
    TouchDown(finger, from, first_frame);
    // Cannot be zero after the check above, so the division below is sound.
    const float span = static_cast<float>(last_frame - first_frame);
    for (std::int64_t frame = first_frame + 1; frame < last_frame; ++frame) {
        // A drag from x = 0 to x = 100 over frames 10 to 14 moves to 25, 50 and 75 in frames 11 to
        // 13, and the release in frame 14 carries 100. Over two neighbouring frames there are no
        // moves, just down and up.
        TouchMove(finger, from + (to - from) * (static_cast<float>(frame - first_frame) / span), frame);
    }
    At(last_frame, InputEvent::TouchUp(finger, to));
}

void InputScript::KeyDown(KeyCode key, std::int64_t frame) {
    At(frame, InputEvent::KeyDown(key));
}

void InputScript::KeyUp(KeyCode key, std::int64_t frame) {
    At(frame, InputEvent::KeyUp(key));
}

void InputScript::MouseMove(Vector2 position, Vector2 delta, std::int64_t frame) {
    At(frame, InputEvent::MouseMove(position, delta));
}

// Appends to out without clearing it. Events for frames already past count as due too, so one
// queued late is delivered at the next call and not lost.
void InputScript::Gather(std::int64_t frame, std::vector<InputEvent>& out) {
    // Stable: events of one frame keep the order they were queued in.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [frame](const Pending& pending) { return pending.frame <= frame; });
    std::vector<Pending> ready(pending_.begin(), due);
    pending_.erase(pending_.begin(), due);
    // If several frames are due at once, the older ones go first, so a press queued for frame 5
    // precedes its release from frame 6.
    std::stable_sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) { return a.frame < b.frame; });
    for (const Pending& pending : ready) {
        out.push_back(pending.event);
    }
}

} // namespace rh
