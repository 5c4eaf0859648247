/*
 * Builds a single-colour PNG in memory: it lays out the raw pixel rows, wraps them in a zlib
 * stream of stored blocks, and puts that between the header and end chunks.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace rh::test {

/// A PNG file of `width` x `height` RGBA pixels, all `rgba`, written with stored (uncompressed) deflate blocks:
/// small test pictures without an encoder.
inline std::string TinyPng(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    auto crc32 = [](const std::string& bytes) {
        std::uint32_t crc = 0xffffffffu;
        for (const char c : bytes) {
            crc ^= static_cast<std::uint8_t>(c);
            for (int bit = 0; bit < 8; ++bit) {
                // The subtraction gives all ones when the low bit is set and 0 otherwise, so the
                // polynomial is applied without a branch.
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
            }
        }
        return crc ^ 0xffffffffu;
    };
    auto be32 = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
    };
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw += '\0'; // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            raw.append(reinterpret_cast<const char*>(rgba.data()), 4);
        }
    }
    std::string deflate = "\x78\x01";
    // Adler-32 of the uncompressed bytes, which closes the zlib stream.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    // A stored block has a 16-bit length, so it holds 65535 bytes at most: 200 x 100 pixels make
    // 80100 raw bytes, in blocks of 65535 and 14565. The at == 0 test gives an empty picture its
    // one block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + size >= raw.size();
        deflate += static_cast<char>(last ? 1 : 0);
        deflate += static_cast<char>(size & 0xff);
        deflate += static_cast<char>(size >> 8);
        // The length is followed by its complement, both low byte first, unlike the big-endian PNG
        // fields.
        deflate += static_cast<char>(~size & 0xff);
        deflate += static_cast<char>((~size >> 8) & 0xff);
        deflate += raw.substr(at, size);
        if (last) {
            break;
        }
    }
    deflate += be32((b << 16) | a);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    const std::string header = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflate) + chunk("IEND", "");
}

} // namespace rh::test
