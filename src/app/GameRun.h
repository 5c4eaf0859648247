#pragma once

#include "app/CommandLine.h"

#include <atomic>

namespace rh {

/// One run of the game as the command line asked for it, in the order it happens: the data directory and the
/// save, the window, the engine on the chosen scene and its frame loop, the benchmark line, and the run report.
/// Whatever ends the run, what was set up is taken down in reverse: the window leaves the engine before the engine
/// goes, the save closes after both, and the report is written last, once everything is shut down, so an
/// interrupted run still leaves one. The frame loop ends at the next frame once `stop_requested` is set (a signal
/// handler sets it). Returns the process's exit code: 0 ok, 1 failure, 2 usage (unknown scene or view).
int RunGame(const Options& options, const std::atomic<bool>& stop_requested);

} // namespace rh
