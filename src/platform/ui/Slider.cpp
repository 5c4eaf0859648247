/*
 * Maps the pointer's place within the bar's rectangle to a fraction along the fill direction and
 * passes it to `SetValue` on press, move and release.
 */
#include "platform/ui/Slider.h"

namespace rh {

float Slider::ValueAt(Vector2 screen_point) const {
    const UiRect rect = ScreenRect();
    // An empty rectangle gives no usable size to divide by, so the value stays.
    if (rect.Empty()) {
        return value();
    }
    const Vector2 t = (screen_point - rect.min) / Vector2(rect.Width(), rect.Height());
    switch (fill_direction) {
    case FillDirection::LeftToRight:
        return Mathf::Clamp01(t.x);
    case FillDirection::RightToLeft:
        return Mathf::Clamp01(1.0f - t.x);
    case FillDirection::BottomToTop:
        return Mathf::Clamp01(t.y);
    case FillDirection::TopToBottom:
        return Mathf::Clamp01(1.0f - t.y);
    }
    return value();
}

void Slider::OnPointerDown(Vector2 screen_point) {
    SetValue(ValueAt(screen_point));
}

void Slider::OnPointerMove(Vector2 screen_point) {
    SetValue(ValueAt(screen_point));
}

void Slider::OnPointerUp(Vector2 screen_point) {
    // The lift may report a last movement of its own.
    SetValue(ValueAt(screen_point));
    // Comes after the last `SetValue`, so its listeners read the final value.
    on_drag_finished.Invoke();
}

} // namespace rh
