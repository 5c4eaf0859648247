#include "platform/device/SystemInfo.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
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
    const CostScope cost("giving free memory back");
    malloc_trim(0);
}

void SystemInfo::KeepHeapSmall() {
    // A fixed threshold: by default it rises to the largest block freed so far, after which blocks of that size
    // stay in the heap as holes that a worker's heap never hands back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Fixing it also fixes the free space kept at the heap's top to 128 KB, which a frame's passing allocations
    // cross several times a frame (each time memory given back and faulted in again); a few megabytes hold them.
    // The loads' leftovers go back by `ReleaseFreeMemory`.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    // A heap per thread (the default allows eight per core) keeps each worker's freed blocks out of reach of the
    // others; with two, the frame thread and a worker seldom wait on each other.
    mallopt(M_ARENA_MAX, 2);
}

} // namespace rh
