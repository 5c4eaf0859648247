#include "app/DataDir.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace rh {

namespace {

DataDirResult Failure(const std::filesystem::path& dir, std::string_view reason) {
    return DataDirResult{dir, fmt::format("Data directory '{}': {}", dir.string(), reason)};
}

} // namespace

DataDirResult DefaultDataDir(const char* xdg_data_home, const char* home) {
    // A relative XDG_DATA_HOME is invalid by the base-directory convention and must be ignored, not resolved
    // against whatever the working directory happens to be.
    if (xdg_data_home != nullptr && std::filesystem::path(xdg_data_home).is_absolute()) {
        return DataDirResult{std::filesystem::path(xdg_data_home) / "railhaul", {}};
    }
    if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        return DataDirResult{std::filesystem::path(home) / ".local" / "share" / "railhaul", {}};
    }
    return DataDirResult{{},
                         "No data directory: neither XDG_DATA_HOME nor HOME is an absolute path; "
                         "pass --data-dir DIR"};
}

DataDirResult DefaultDataDir() {
    return DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

DataDirResult PrepareDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) {
            return Failure(dir, "exists but is not a directory");
        }
    } else {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            return Failure(dir, fmt::format("cannot create it: {}", ec.message()));
        }
    }

    // Permission bits do not tell the whole story (read-only mounts, ACLs, root squash), so try a real write.
    const std::filesystem::path probe = dir / fmt::format(".railhaul-probe-{}", ::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failure(dir, fmt::format("cannot write in it: {}", std::strerror(errno)));
    }
    ::close(fd);
    if (::unlink(probe.c_str()) != 0) {
        return Failure(dir, fmt::format("cannot remove a file from it: {}", std::strerror(errno)));
    }
    return DataDirResult{dir, {}};
}

} // namespace rh
