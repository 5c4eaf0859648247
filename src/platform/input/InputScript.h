#pragma once

#include "platform/input/InputSource.h"

#include <cstdint>
#include <vector>

namespace rh {

/// Input written down in advance for a test: events queued for given frames (`Time::frameCount()`, counted from 1),
/// delivered in frame step 1 of that frame. An event queued for a frame that has already run arrives in the next
/// one. Finger numbers are the device's ids; on a screen with no other fingers the first finger down gets
/// fingerId 0, the second 1, and so on.
///
///     InputScript& script = Input::Script();
///     script.TouchDown(0, {640, 360}, 3);
///     script.TouchUp(0, 10);
///     scene.Step(10);
class InputScript final : public InputSource {
public:
    void At(std::int64_t frame, InputEvent event);

    void TouchDown(std::int64_t finger, Vector2 position, std::int64_t frame);
    void TouchMove(std::int64_t finger, Vector2 position, std::int64_t frame);
    void TouchUp(std::int64_t finger, std::int64_t frame);
    void TouchCancel(std::int64_t finger, std::int64_t frame);
    /// Down at `frame`, up at the next frame.
    void Tap(std::int64_t finger, Vector2 position, std::int64_t frame);
    /// Down at `from` in `first_frame`, moving evenly in every frame after it, lifted at `to` in `last_frame`.
    void Drag(std::int64_t finger, Vector2 from, Vector2 to, std::int64_t first_frame, std::int64_t last_frame);

    void KeyDown(KeyCode key, std::int64_t frame);
    void KeyUp(KeyCode key, std::int64_t frame);
    void MouseMove(Vector2 position, Vector2 delta, std::int64_t frame);

    bool Empty() const { return pending_.empty(); }
    void Clear() { pending_.clear(); }

    void Gather(std::int64_t frame, std::vector<InputEvent>& out) override;

private:
    struct Pending {
        std::int64_t frame;
        InputEvent event;
    };
    std::vector<Pending> pending_; // in the order queued
};

} // namespace rh
