/*
 * Sends log lines to one shared spdlog logger, created on first use, and to the innermost live
 * LogCapture. Write is the point where both meet: it records the line for the capture first and
 * only then applies the level filter. AddFile extends the same logger with a further sink.
 */
#include "platform/core/Log.h"

#include <cxxabi.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

namespace rh {

namespace {

LogCapture* g_capture = nullptr;
LogLevel g_level = LogLevel::Info;

std::shared_ptr<spdlog::logger>& Logger() {
    // Diagnostics go to stderr so that stdout stays free for machine-readable output.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto created = std::make_shared<spdlog::logger>("railhaul", sink);
        created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // Lets every level through, which leaves g_level as the one filter.
        created->set_level(spdlog::level::trace);
        return created;
    }();
    return logger;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (g_capture != nullptr) {
        g_capture->lines_.push_back({level, std::string(text)});
    }
    if (level < g_level) {
        return;
    }
    // The text goes in as an argument, so braces in it are printed and not parsed as a format.
    Logger()->log(ToSpdlog(level), "{}", text);
}

void Log::SetLevel(LogLevel level) {
    g_level = level;
}

bool Log::AddFile(const std::string& path) {
    try {
        // The true truncates an existing file at this path.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        Logger()->sinks().push_back(std::move(sink));
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

std::string ReadableTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    // __cxa_demangle allocates the result with malloc, hence std::free as the deleter; on failure
    // it returns null and the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.starts_with("rh::")) {
        name.erase(0, 4);
    }
    return name;
}

// Captures nest as a stack: the newest takes all lines until its destructor puts the previous one
// back, so they must be destroyed in reverse order of creation.
LogCapture::LogCapture() : previous_(g_capture) {
    g_capture = this;
}

LogCapture::~LogCapture() {
    g_capture = previous_;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    int count = 0;
    for (const Line& line : lines_) {
        // A line counts once however often the text occurs in it.
        if (line.text.find(text) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace rh
