#pragma once

#include "platform/core/Math.h"

namespace rh {

/// Where a finger is in its life: `Began` in the frame it went down, `Moved` or `Stationary` while it stays,
/// `Ended` in the frame it was lifted, `Canceled` when the system took it away (a call, the app losing focus).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame. Positions are in screen pixels from the bottom-left corner with y up,
/// whatever the device reports; the device layer flips its y. The field names are the ones game code reads.
struct Touch {
    /// Small and stable for the life of the finger: the lowest number no other finger holds when it goes down.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0.0f};
    /// Movement since the previous frame; zero in the frame the finger went down.
    Vector2 deltaPosition{0.0f};
    /// 1 for a single tap, 2 for the second of a double tap and so on; kept for the whole life of the finger.
    int tapCount = 1;
};

} // namespace rh
