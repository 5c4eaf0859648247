#include "platform/device/SystemInfo.h"

#include "platform/core/Engine.h"
#include "platform/device/DeviceState.h"

#include <SDL.h>
#include <malloc.h>

namespace rh {

namespace {

DeviceState& State() {
    return Engine::Current().Service<DeviceState>();
}

} // namespace

int SystemInfo::systemMemorySize() {
    return State().figures.system_memory_mb;
}

int SystemInfo::processorCount() {
    return State().figures.processor_count;
}

int SystemInfo::graphicsShaderLevel() {
    return State().figures.graphics_shader_level;
}

int SystemInfo::graphicsMemorySize() {
    return State().figures.graphics_memory_mb;
}

const std::string& SystemInfo::systemLanguage() {
    return State().figures.system_language;
}

const DeviceFigures& SystemInfo::Figures() {
    return State().figures;
}

void SystemInfo::SetFigures(const DeviceFigures& figures) {
    State().figures = figures;
}

void SystemInfo::SetScreenNeverSleeps() {
    State().never_sleep = true;
    // Without a window there is no screen to keep awake.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_DisableScreenSaver();
    }
}

void SystemInfo::ReleaseFreeMemory() {
    malloc_trim(0);
}

} // namespace rh
