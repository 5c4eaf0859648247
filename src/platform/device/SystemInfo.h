#pragma once

#include "platform/device/DeviceFigures.h"

#include <string>

namespace rh {

/// The machine's figures as game code reads them (a facade over the current engine's `DeviceState`).
class SystemInfo {
public:
    SystemInfo() = delete;

    /// Megabytes of system memory.
    static int systemMemorySize();
    static int processorCount();
    /// The shader model times ten (50 is model 5.0).
    static int graphicsShaderLevel();
    /// Megabytes of graphics memory (an estimate when the driver does not tell).
    static int graphicsMemorySize();
    /// The system's preferred language by English name ("English", "Portuguese", "Chinese", "Unknown").
    static const std::string& systemLanguage();
    static const DeviceFigures& Figures();
    /// Replaces every figure (the window's probe; tests that play another device).
    static void SetFigures(const DeviceFigures& figures);

    /// Keeps the screen from dimming or the screen saver from starting while the game runs.
    static void SetScreenNeverSleeps();
    /// Gives the heap's free memory back to the system (between scenes, once the old one is gone).
    static void ReleaseFreeMemory();
    /// Sets the heap up for a long run in little memory; called once, first thing in the process. Large blocks
    /// (mesh data, sound being made, a scene's preparation) come from the system and go back to it when freed,
    /// and the worker threads share two heaps instead of each keeping its own.
    static void KeepHeapSmall();
};

} // namespace rh
