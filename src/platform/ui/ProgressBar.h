#pragma once

#include "platform/ui/UiEvent.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"

#include <string>

namespace rh {

/// A bar filled to its value 0..1 (the garage's power, weight and speed bars). With `numberOfSteps` of 2 or more
/// the value snaps to that many evenly spaced values from 0 to 1 inclusive; 0 or 1 is continuous. `on_change` runs
/// whenever the value really changes, whoever changed it.
class ProgressBar : public Widget {
public:
    FillDirection fill_direction = FillDirection::LeftToRight;
    std::string background_sprite;
    std::string foreground_sprite;
    Color color = Color::White();

    UiEvent on_change;

    float value() const { return value_; }
    /// Clamped to 0..1, then snapped to the steps.
    void SetValue(float value);
    int numberOfSteps() const { return number_of_steps_; }
    /// Snaps the present value to the new steps (which may notify).
    void SetNumberOfSteps(int steps);

private:
    float Snap(float value) const;

    float value_ = 0.0f;
    int number_of_steps_ = 0;
};

} // namespace rh
