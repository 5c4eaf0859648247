/*
 * Reads the size of a PNG from its first bytes and decodes the whole file to RGBA in memory.
 * DecodePng relies on ReadPngSize to refuse other files and oversized pictures before the decoder
 * allocates pixels. Every refusal returns a result with an error and no picture.
 */
#include "platform/net/PngPicture.h"

#include <fmt/format.h>

// The decoder's functions stay private to this file and PNG is the only format compiled in: fetched files are
// hostile, and less decoder is less to attack.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace rh {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the first chunk: its length (4), its type "IHDR" (4), width (4) and height (4).
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;

// Joins four bytes, highest first, so 00 00 01 02 gives 258. The cast to unsigned keeps bytes from
// 0x80 up from turning negative where char is signed.
std::uint32_t BigEndian(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

} // namespace

// The length test comes first because the reads below reach byte 23. The chunk type sits at offset
// 12, the width at 16 and the height at 20. Nothing after that is looked at, so a returned size
// does not promise that the picture decodes.
std::optional<PngSize> ReadPngSize(std::string_view bytes) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0 ||
        bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const std::uint32_t width = BigEndian(bytes.data() + 16);
    const std::uint32_t height = BigEndian(bytes.data() + 20);
    // PNG sizes are at most 2^31 - 1; more is a broken or hostile file.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return std::nullopt;
    }
    return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

PngDecodeResult DecodePng(std::string_view bytes, int max_width, int max_height) {
    PngDecodeResult result;
    const std::optional<PngSize> size = ReadPngSize(bytes);
    if (!size) {
        result.error = "not a PNG file";
        return result;
    }
    // The decoder takes the length as an int, so this must come before the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        result.error = "the PNG file is too large";
        return result;
    }
    // A picture exactly as large as the caps passes.
    if (size->width > max_width || size->height > max_height) {
        result.error =
            fmt::format("a {}x{} picture is larger than {}x{}", size->width, size->height, max_width, max_height);
        return result;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds; channels receives the file's own
    // count and is not used. The deleter frees the pixels on every return below.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                              &height, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        result.error = fmt::format("the PNG file does not decode: {}", stbi_failure_reason());
        return result;
    }
    if (width != size->width || height != size->height) {
        result.error = "the PNG file's size changed while it was decoded";
        return result;
    }
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    // Widened before multiplying: 30000 by 30000 pixels take 3,600,000,000 bytes, more than a
    // 32-bit int holds.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    picture.rgba.assign(pixels.get(), pixels.get() + count);
    result.picture = std::move(picture);
    return result;
}

} // namespace rh
