/*
 * Passes the pointer callbacks on to the button's signals, whatever point of the button was
 * touched.
 */
#include "platform/ui/Button.h"

namespace rh {

void Button::OnPointerDown(Vector2 screen_point) {
    (void)screen_point;
    on_press.Invoke(true);
}

void Button::OnPointerUp(Vector2 screen_point) {
    (void)screen_point;
    on_press.Invoke(false);
}

void Button::OnPointerClick() {
    on_click.Invoke();
}

} // namespace rh
