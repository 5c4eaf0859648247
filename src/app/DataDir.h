#pragma once

#include <filesystem>
#include <string>

namespace rh {

/// Outcome of finding or preparing the data directory: a path, or a one-line error naming the path and reason.
struct DataDirResult {
    std::filesystem::path path;
    std::string error; // empty on success

    bool ok() const { return error.empty(); }
};

/// Where saves live when no --data-dir is given: `$XDG_DATA_HOME/railhaul` when that variable holds an absolute
/// path, else `$HOME/.local/share/railhaul`. The arguments are the variables' values (null when unset).
DataDirResult DefaultDataDir(const char* xdg_data_home, const char* home);
/// The same, reading the process environment.
DataDirResult DefaultDataDir();

/// Creates `dir` with its parents when missing and checks that it is a directory the game can write to, by
/// creating and removing a probe file in it. Nothing is left behind on success or failure, except the directory.
DataDirResult PrepareDataDir(const std::filesystem::path& dir);

} // namespace rh
