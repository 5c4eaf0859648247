/*
 * Starts the railhaul binary and collects what it prints and how it ends, for tests that judge the
 * program from outside. The constructor spawns the child with stdout and stderr sent to two files
 * in the given TempDir, Wait() reaps it once and keeps the result, and the destructor kills and
 * reaps a child not yet waited for.
 */
#pragma once

#include "support/TempDir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace rh::test {

/// The built game, started as a player would start it, with its output captured in files.
class RailhaulProcess {
public:
    RailhaulProcess(const TempDir& temp, const std::vector<std::string>& args)
        : out_file_(temp / "stdout.txt"), err_file_(temp / "stderr.txt") {
        std::vector<std::string> argv_text = {RH_RAILHAUL_BINARY};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into these strings, so argv_text must not change from here until the spawn.
        for (std::string& arg : argv_text) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // After a failed spawn the pid is unspecified, so -1 marks that nothing was started.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RailhaulProcess() {
        // A stored exit code means the pid was already reaped and may belong to another process by
        // now.
        if (pid_ > 0 && !exit_code_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    bool Started() const { return pid_ > 0; }
    // Needs Started() and no earlier Wait(): kill with pid -1 reaches every process the caller may
    // signal.
    void Signal(int signal) { ::kill(pid_, signal); }

    /// The exit code, or -1 when the process died of a signal.
    int Wait() {
        if (!exit_code_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return *exit_code_;
    }

    std::string Out() const { return ReadBytes(out_file_); }
    std::string Err() const { return ReadBytes(err_file_); }

private:
    std::filesystem::path out_file_;
    std::filesystem::path err_file_;
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
};

} // namespace rh::test
