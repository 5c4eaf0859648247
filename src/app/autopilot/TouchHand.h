#pragma once

#include "platform/core/Math.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSource.h"

#include <cstdint>
#include <vector>

namespace rh {

class InputState;

/// The autopilot's fingers on the touch screen: an input source whose touches go down, move and lift at screen
/// points. What is asked between two frames arrives in frame step 1 of the next one, where `InputState` makes
/// touches of it and the UI hands them to the widget under the finger, as it does a player's. Every finger has its
/// own id, so a held slider, a held horn and taps go on at once.
class TouchHand final : public InputSource {
public:
    /// Joins the sources of `input`, and leaves them when destroyed.
    explicit TouchHand(InputState& input);
    ~TouchHand() override;
    TouchHand(const TouchHand&) = delete;
    TouchHand& operator=(const TouchHand&) = delete;

    /// Down in the next frame, lifted in the one after.
    void Tap(std::int64_t finger, Vector2 point);
    void Down(std::int64_t finger, Vector2 point);
    void Move(std::int64_t finger, Vector2 point);
    /// Lifts where the finger last was.
    void Up(std::int64_t finger);
    void LiftAll();

    /// Down as asked (it may not have arrived yet).
    bool IsDown(std::int64_t finger) const;
    /// Some of what the finger was asked to do has not arrived yet.
    bool Busy(std::int64_t finger) const;

    void Gather(std::int64_t frame, std::vector<InputEvent>& out) override;

private:
    struct Finger {
        std::int64_t id;
        bool down;
        /// The frame its last event arrives in, and whether that was a move.
        std::int64_t last_frame;
        bool last_moved;
    };

    Finger& Get(std::int64_t finger);
    const Finger* Find(std::int64_t finger) const;
    /// Queues the event for the next frame, or later where the input service would hold it over: a finger shows
    /// one edge a frame and reports a move only from the frame after it went down.
    void Queue(Finger& finger, InputEvent event);

    InputState& input_;
    InputScript script_;
    std::vector<Finger> fingers_;
};

} // namespace rh
