#pragma once

#include "services/Analytics.h"

#include <cstdint>
#include <filesystem>

namespace rh {

/// The analytics sink of a real run: one JSON object per line in a file of the data directory,
/// `{"time":"2027-01-01T00:00:00Z","event":"vehicle","values":{"vehid":2,"xppurchase":0}}`, values in the order
/// given. When a line would take the file past `max_bytes` the file is moved aside to "<name>.1" (replacing the
/// one before) and a new one begun, so the two never hold much more than twice the cap.
class AnalyticsFile final : public Analytics {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 256 * 1024;

    explicit AnalyticsFile(std::filesystem::path file, std::uintmax_t max_bytes = kDefaultMaxBytes);

    void CustomEvent(std::string_view name, const Values& values) override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::uintmax_t max_bytes_;
    bool reported_failure_ = false;
};

} // namespace rh
