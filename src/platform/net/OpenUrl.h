#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// Starts a program with these arguments (argv[0] is the program, looked up on PATH); true when it started.
using UrlLauncher = std::function<bool(const std::vector<std::string>& argv)>;

/// Opens `address` in the system browser when it is an http or https address (see `IsWebAddress`): runs
/// "xdg-open" with the address as its one argument, never through a shell. False (and one log line) when the
/// address is refused or the browser could not be started.
bool OpenUrl(std::string_view address);

/// Replaces how the browser is started (headless runs and tests record instead); null restores `SpawnProgram`.
void SetUrlLauncher(UrlLauncher launcher);

/// Starts `argv` with posix_spawnp, without waiting for it (a thread reaps it when it ends).
bool SpawnProgram(const std::vector<std::string>& argv);

} // namespace rh
