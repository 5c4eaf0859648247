#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "platform/device/SystemInfo.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> g_stop_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void RequestStop(int) {
    g_stop_requested.store(true);
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the run as cleanly as Ctrl+C, report and all.
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

/// The game's entry point: reads the command line, then runs the game as it asks (see `RunGame`) until the frame
/// budget is spent or SIGINT, SIGTERM or SIGHUP asks it to stop.
int main(int argc, char** argv) {
    rh::SystemInfo::KeepHeapSmall();
    InstallStopHandlers();

    const rh::CommandLine command_line = rh::ParseCommandLine(argc, argv);
    if (!command_line.ShouldRun()) {
        std::fputs(command_line.out.c_str(), stdout);
        std::fputs(command_line.err.c_str(), stderr);
        return *command_line.exit_code;
    }
    return rh::RunGame(command_line.options, g_stop_requested);
}
