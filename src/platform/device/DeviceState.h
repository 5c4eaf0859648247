#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/device/DeviceFigures.h"

namespace rh {

/// The engine's record of the machine (an engine service): probed without a window when the engine first asks,
/// completed by the window's graphics probe, replaced whole by tests that play another device.
class DeviceState : public EngineSystem {
public:
    DeviceState();

    DeviceFigures figures;
    /// Set once the game asked the screen never to dim.
    bool never_sleep = false;
};

} // namespace rh
