#pragma once

#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace rh {

/// A bar the player drags (the power slider, the radio volume, the camera's wagon chooser). A press sets the value
/// at the finger and every move drags it along the fill direction, clamped at the ends, snapped to the steps;
/// `on_change` runs on each real change and `on_drag_finished` when the finger comes up. Components on its
/// object that are `UiPressHandler`s hear the press and the release.
class Slider : public ProgressBar {
public:
    Slider() { catches_pointer = true; }

    std::string thumb_sprite;
    UiEvent on_drag_finished;

    /// The value that a finger at this screen point gives (before snapping).
    float ValueAt(Vector2 screen_point) const;

protected:
    void OnPointerDown(Vector2 screen_point) override;
    void OnPointerMove(Vector2 screen_point) override;
    void OnPointerUp(Vector2 screen_point) override;
};

} // namespace rh
