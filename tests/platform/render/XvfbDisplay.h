#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace rh::test {

/// A private X server for one test process: Xvfb picks a free display number itself (-displayfd) and the test's
/// own DISPLAY points at it. `ok()` is false (with `reason()`) when Xvfb is missing or does not come up in time,
/// and the test should skip. The server is killed when this goes.
class XvfbDisplay {
public:
    XvfbDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            reason_ = "cannot make a pipe";
            return;
        }
        const std::string fd_text = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd_text.c_str(), "-screen",  "0",
                              "1280x720x24", "-nolisten",  "tcp",           "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The server must not hold the test's output open: whoever reads it would wait for the server too.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(fds[0]);
            reason_ = "Xvfb is not installed";
            return;
        }
        std::string number;
        pollfd waiting{fds[0], POLLIN, 0};
        // Xvfb writes its display number and a newline once it accepts clients.
        while (number.find('\n') == std::string::npos && poll(&waiting, 1, 10000) > 0) {
            char buffer[16];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            number.append(buffer, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            reason_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& reason() const { return reason_; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string reason_;
};

} // namespace rh::test
