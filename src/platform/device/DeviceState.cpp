/*
 * Probes the machine during construction, so no separate setup call is needed.
 */
#include "platform/device/DeviceState.h"

#include "platform/device/MachineProbe.h"

namespace rh {

DeviceState::DeviceState() : figures(ProbeMachine()) {}

} // namespace rh
