/*
 * Checks the byte form of the saved coins in both directions against bytes written out by hand.
 * Comparing with literal bytes, and not just reading back what was written, keeps a matching
 * mistake in writer and reader from going unnoticed.
 */
#include "store/CloudSaveMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace rh {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CloudSaveMessage, CoinsAreFourLittleEndianTwosComplementBytesBothWays) {
    struct Row {
        std::int32_t coins;
        Bytes bytes;
    };
    const Row rows[] = {
        {10000, {0x10, 0x27, 0x00, 0x00}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0, {0x00, 0x00, 0x00, 0x00}},
        // Four different bytes pin the order of every one of them.
        {0x04030201, {0x01, 0x02, 0x03, 0x04}},
        {std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}},
        {std::numeric_limits<std::int32_t>::max(), {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coins);
        CloudSaveMessage message;
        message.coins = row.coins;
        EXPECT_EQ(message.Serialize(), row.bytes);

        const auto read = CloudSaveMessage::Deserialize(row.bytes);
        // An assertion, because the next line dereferences the optional.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->coins, row.coins);
    }
}

TEST(CloudSaveMessage, DeserializeIgnoresBytesAfterTheFourth) {
    const Bytes bytes = {0x10, 0x27, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
    const auto read = CloudSaveMessage::Deserialize(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->coins, 10000);
}

TEST(CloudSaveMessage, DeserializeOfFewerThanFourBytesFails) {
    const Bytes bytes = {0x10, 0x27, 0x00, 0x00};
    // Tries lengths 0 to 3 and stops before the full four bytes, which would be a valid message.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(CloudSaveMessage::Deserialize(std::span(bytes).first(size)).has_value());
    }
}

} // namespace
} // namespace rh
