/*
 * Clamps and snaps a bar's value and notifies only when the stored value changes, also when a new
 * step count moves it.
 */
#include "platform/ui/ProgressBar.h"

#include "platform/core/Assert.h"

#include <cmath>

namespace rh {

float ProgressBar::Snap(float value) const {
    value = Mathf::Clamp01(value);
    if (number_of_steps_ < 2) {
        return value;
    }
    // Five steps lie 0.25 apart, so 0.6 becomes round(2.4) / 4 = 0.5.
    const float last_step = static_cast<float>(number_of_steps_ - 1);
    return std::round(value * last_step) / last_step;
}

void ProgressBar::SetValue(float value) {
    if (std::isnan(value)) {
        return;
    }
    const float snapped = Snap(value);
    if (snapped == value_) {
        return;
    }
    // Stored before the notification, so listeners read the new value.
    value_ = snapped;
    on_change.Invoke();
}

void ProgressBar::SetNumberOfSteps(int steps) {
    if (!RH_ASSERT(steps >= 0, "a bar cannot have a negative number of steps")) {
        return;
    }
    number_of_steps_ = steps;
    SetValue(value_);
}

} // namespace rh
