#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace rh::test {

/// A virtual X server of the test's own, on a display number no other server holds; stopped when destroyed.
/// `error()` says why there is none (no Xvfb installed, it did not come up), so the test can skip.
class XvfbDisplay {
public:
    XvfbDisplay() {
        const std::string binary = "/usr/bin/Xvfb";
        if (!std::filesystem::exists(binary)) {
            error_ = "Xvfb is not installed (package xvfb)";
            return;
        }
        // Spread over a range by process id so parallel test processes rarely even try the same number.
        for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt) {
            const int number = 200 + static_cast<int>((::getpid() * 7 + attempt * 13) % 700);
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
                continue;
            }
            Start(binary, number);
        }
        if (pid_ <= 0 && error_.empty()) {
            error_ = "no free display number for Xvfb";
        }
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    /// ":N", to put into DISPLAY.
    const std::string& name() const { return name_; }

private:
    void Start(const std::string& binary, int number) {
        const std::string display = ":" + std::to_string(number);
        const char* argv[] = {binary.c_str(), display.c_str(), "-screen", "0",
                              "1280x720x24",  "-nolisten",     "tcp",     nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            error_ = "cannot start Xvfb";
            return;
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                return; // it lost a race for the number, or cannot run at all; try the next
            }
            if (std::filesystem::exists(socket)) {
                pid_ = pid;
                name_ = display;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        error_ = "Xvfb did not come up within 10 s";
    }

    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

} // namespace rh::test
