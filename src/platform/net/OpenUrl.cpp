/*
 * Passes a checked web address to a separate program that opens it. OpenUrl uses the replacement
 * launcher when one is set and SpawnProgram otherwise; the result tells whether the program
 * started, not how it ended.
 */
#include "platform/net/OpenUrl.h"

#include "platform/core/Log.h"
#include "platform/net/WebAddress.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace rh {

namespace {

UrlLauncher& Launcher() {
    static UrlLauncher launcher;
    return launcher;
}

} // namespace

bool SpawnProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> args;
    // One slot more than the arguments, for the null pointer that ends an argv array: two
    // arguments make three entries. The pointers borrow the strings in argv, which outlive the
    // spawn call.
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        Log::Error("Cannot start {}: {}", argv[0], std::strerror(error));
        return false;
    }
    // Nobody waits for the browser's helper; reaping it keeps it from lingering as a zombie.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so only EINTR repeats it.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void SetUrlLauncher(UrlLauncher launcher) {
    Launcher() = std::move(launcher);
}

bool OpenUrl(std::string_view address) {
    if (!IsWebAddress(address)) {
        Log::Warning("Not opening {:?} in the browser: only http and https addresses are opened", address);
        return false;
    }
    const std::vector<std::string> argv = {"xdg-open", std::string(address)};
    const bool started = Launcher() ? Launcher()(argv) : SpawnProgram(argv);
    if (!started) {
        Log::Error("Cannot open {} in the browser", address);
    }
    return started;
}

} // namespace rh
