/*
 * Turns each event into one line of JSON and appends it to a file that is opened and flushed per
 * event, after moving a file that has grown too large out of the way. A failure goes to the log
 * and the event is dropped; nothing is thrown for it.
 */
#include "services/AnalyticsFile.h"

#include "platform/core/Log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <system_error>

namespace rh {

AnalyticsFile::AnalyticsFile(std::filesystem::path file, std::uintmax_t max_bytes)
    : file_(std::move(file)), max_bytes_(max_bytes) {}

void AnalyticsFile::CustomEvent(std::string_view name, const Values& values) {
    nlohmann::ordered_json line;
    line["time"] = fmt::format("{:%Y-%m-%dT%H:%M:%SZ}",
                               std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    line["event"] = std::string(name);
    line["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        line["values"][key] = value;
    }
    // Invalid UTF-8 in a name is replaced rather than thrown over.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code error;
    const std::uintmax_t size = std::filesystem::exists(file_, error) ? std::filesystem::file_size(file_, error) : 0;
    // With the default cap of 262144, a file of 262100 bytes and a line of 100 make 262200, so the
    // file is moved first. An empty file stays, so a line longer than the cap is still written.
    if (!error && size > 0 && size + text.size() > max_bytes_) {
        std::filesystem::path aside = file_;
        aside += ".1";
        std::filesystem::rename(file_, aside, error);
        if (!error) {
            Log::Info("Analytics file {} reached {} bytes; moved to {}", file_.string(), size, aside.string());
        }
    }
    // Still tried after a failed move: the line then goes to the old file.
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if ((error || !out) && !reported_failure_) {
        // Once: a full disk would otherwise log every event.
        reported_failure_ = true;
        Log::Error("Cannot write the analytics file {}: {}", file_.string(),
                   error ? error.message() : std::string("write failed"));
    } else if (!error && out) {
        // A good write rearms the report, so a later failure is logged again.
        reported_failure_ = false;
    }
}

} // namespace rh
