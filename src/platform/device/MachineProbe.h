#pragma once

#include "platform/device/DeviceFigures.h"

namespace rh {

/// The figures any run can read without a window: system memory, processors and the preferred language (SDL's
/// locale list, else LC_ALL, LC_MESSAGES, LANG). The graphics and display figures keep their headless defaults.
DeviceFigures ProbeMachine();

} // namespace rh
