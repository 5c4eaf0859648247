/*
 * Hiding acts at once, while showing waits in LateUpdate until the delay has run out; a repeated
 * Unhide starts the delay again.
 */
#include "train/Point.h"

#include "platform/core/Time.h"

namespace rh {

void Point::Hide() {
    if (to_hide) {
        to_hide->SetActive(false);
    }
}

void Point::Unhide() {
    last_update = Time::time();
    unhide = true;
}

void Point::LateUpdate() {
    if (!unhide || Time::time() - last_update <= kUnhideDelay) {
        return;
    }
    if (to_hide) {
        to_hide->SetActive(true);
    }
    unhide = false;
}

} // namespace rh
