/*
 * Turns raw readings from the system and the driver into the figures the game uses; the functions
 * keep no state and answer unknown input with a fixed fallback.
 */
#include "platform/device/DeviceFigures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace rh {

int ShaderLevelForGl(int major, int minor, bool gles) {
    if (gles) {
        if (major > 3 || (major == 3 && minor >= 1)) {
            return 45;
        }
        return major == 3 ? 35 : (major == 2 ? 25 : 20);
    }
    if (major >= 4) {
        return 50;
    }
    return major == 3 ? 40 : (major == 2 ? 30 : 20);
}

int EstimatedGraphicsMemoryMb(int system_memory_mb) {
    if (system_memory_mb <= 0) {
        return 256;
    }
    // 8192 MB halves to 4096 and is cut to 2048; 3000 MB gives 1500.
    return std::min(system_memory_mb / 2, 2048);
}

std::string LanguageOfLocale(std::string_view locale) {
    // The language is the part before the territory, the codeset and the modifier.
    const std::size_t end = locale.find_first_of("_-.@");
    // Without a separator `end` is npos and the whole string is taken; "pt_BR.UTF-8" has `end` 2
    // and gives "pt".
    std::string code(locale.substr(0, end));
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kLanguages{{
        {"c", "English"},
        {"posix", "English"},
        {"en", "English"},
        {"it", "Italian"},
        {"fr", "French"},
        {"de", "German"},
        {"es", "Spanish"},
        {"pt", "Portuguese"},
        {"zh", "Chinese"},
        {"ja", "Japanese"},
        {"ko", "Korean"},
        {"ru", "Russian"},
        {"ro", "Romanian"},
        {"nl", "Dutch"},
        {"pl", "Polish"},
        {"tr", "Turkish"},
    }};
    for (const auto& [iso, name] : kLanguages) {
        if (code == iso) {
            return std::string(name);
        }
    }
    return "Unknown";
}

float DiagonalInches(int width, int height, float dpi) {
    // Written as a negation so that a NaN dpi is turned away too.
    if (!(dpi > 0.0f)) {
        return 0.0f;
    }
    const float w = static_cast<float>(width) / dpi;
    const float h = static_cast<float>(height) / dpi;
    // 1280 by 720 at 96 dpi is about 13.3 by 7.5 inches, so 15.3.
    return std::sqrt(w * w + h * h);
}

} // namespace rh
