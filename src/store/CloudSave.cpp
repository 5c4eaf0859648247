/*
 * Builds the coin record and a local-time text on each save; both are plain static helpers that
 * need no instance.
 */
#include "store/CloudSave.h"

#include "store/Level.h"

#include <fmt/format.h>

namespace rh {

void CloudSave::SaveToCloud() {
    const std::vector<std::uint8_t> bytes = BuildRecord().Serialize();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string timestamp = TimestampText(local);
    // Where a transport would send `bytes` under `timestamp`; there is none.
    (void)bytes;
    (void)timestamp;
}

CloudSaveMessage CloudSave::BuildRecord() {
    CloudSaveMessage record;
    record.coins = Level::GetTotalCoins();
    return record;
}

std::string CloudSave::TimestampText(const std::tm& local) {
    // tm_mon counts from 0 and tm_year from 1900: February 2024 arrives as 1 and 124 and is
    // written as 2 and 2024.
    return fmt::format("{}{}{}{}{}{}", local.tm_hour, local.tm_min, local.tm_sec, local.tm_mday, local.tm_mon + 1,
                       local.tm_year + 1900);
}

} // namespace rh
