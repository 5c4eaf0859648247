#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace rh {

enum class LogLevel : int { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The engine's log (spdlog underneath). Game texts such as "Saved Items" are logged exactly as written.
/// Tests capture lines with `LogCapture`.
class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    /// Lines below this level are dropped (default Info).
    static void SetLevel(LogLevel level);
    /// Adds a log file beside the console output; false when the file cannot be opened.
    static bool AddFile(const std::string& path);
};

/// The class name of `type` for log lines, without the engine's namespace ("TrainDoors", "PhysicsWorld").
std::string ReadableTypeName(const std::type_info& type);

/// Records every line logged while it lives (all levels), for tests that check the game's diagnostics.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    /// Number of lines that contain `text`.
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<Line> lines_;
    LogCapture* previous_ = nullptr;
};

} // namespace rh
