#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rh {

/// The record of a cloud copy of the save: the coin total only. Its bytes are the 4 of `coins` in little-endian
/// two's complement, whatever the host's byte order, with nothing before or after them.
class CloudSaveMessage {
public:
    std::int32_t coins = 0;

    /// Exactly 4 bytes.
    std::vector<std::uint8_t> Serialize() const;
    /// Reads `coins` from the first 4 bytes; later bytes are ignored. Fewer than 4 bytes is a read failure:
    /// nullopt.
    [[nodiscard]] static std::optional<CloudSaveMessage> Deserialize(std::span<const std::uint8_t> bytes);
};

} // namespace rh
