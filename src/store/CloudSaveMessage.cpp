#include "store/CloudSaveMessage.h"

namespace rh {

namespace {

constexpr std::size_t kRecordSize = 4;

} // namespace

std::vector<std::uint8_t> CloudSaveMessage::Serialize() const {
    // Shifting the unsigned image fixes the byte order without asking the host for its own.
    const auto image = static_cast<std::uint32_t>(coins);
    return {static_cast<std::uint8_t>(image & 0xFFu), static_cast<std::uint8_t>((image >> 8) & 0xFFu),
            static_cast<std::uint8_t>((image >> 16) & 0xFFu), static_cast<std::uint8_t>((image >> 24) & 0xFFu)};
}

std::optional<CloudSaveMessage> CloudSaveMessage::Deserialize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRecordSize) {
        return std::nullopt;
    }
    const std::uint32_t image = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
    CloudSaveMessage message;
    // Unsigned to signed wraps modulo 2^32, which is exactly two's complement.
    message.coins = static_cast<std::int32_t>(image);
    return message;
}

} // namespace rh
