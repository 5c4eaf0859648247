#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// A decoded picture: 8-bit RGBA, rows from the top.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PngDecodeResult {
    std::optional<PngPicture> picture;
    /// Why there is no picture, one line.
    std::string error;
};

struct PngSize {
    int width = 0;
    int height = 0;
};

/// The pixel size that a PNG file's header declares; nullopt when `bytes` do not start as a PNG file does.
std::optional<PngSize> ReadPngSize(std::string_view bytes);

/// Decodes a PNG file from memory. The declared size is checked against the caps before anything is decoded, so
/// a small file cannot ask for a huge picture; files of any other kind are refused.
PngDecodeResult DecodePng(std::string_view bytes, int max_width, int max_height);

} // namespace rh
