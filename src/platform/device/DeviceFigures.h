#pragma once

#include <string>
#include <string_view>

namespace rh {

/// What the game knows of the machine it runs on: memory, processors, the graphics the window got, the
/// player's language and the display. Headless runs have no window, so the graphics and display figures keep
/// the defaults below (a machine that meets the game's OpenGL 3.3 floor, at the window size the game opens).
struct DeviceFigures {
    int system_memory_mb = 0;
    int processor_count = 1;
    /// The shader model times ten (50 is model 5.0); see `ShaderLevelForGl`.
    int graphics_shader_level = 40;
    /// Dedicated graphics memory when the driver tells it, else `EstimatedGraphicsMemoryMb`.
    int graphics_memory_mb = 0;
    bool graphics_memory_reported = false;
    /// The system's preferred language by its English name ("English", "Portuguese", "Chinese"); "Unknown" when
    /// it is not one the game knows.
    std::string system_language = "Unknown";
    int display_width = 1280;
    int display_height = 720;
    float dpi = 96.0f;
};

/// The shader level of a context: desktop GL 4.x is 50, 3.x is 40, 2.x is 30; OpenGL ES 3.1 and later are 45,
/// ES 3.0 is 35, ES 2 is 25. Anything older is 20.
int ShaderLevelForGl(int major, int minor, bool gles);

/// Graphics memory for a driver that keeps it to itself: software and integrated graphics share system memory,
/// so half of it, at most 2048 MB (and 256 MB when even the system memory is unknown).
int EstimatedGraphicsMemoryMb(int system_memory_mb);

/// The English name of a POSIX or BCP 47 locale's language: "pt_BR.UTF-8", "pt-BR" and "pt" give "Portuguese";
/// "C" and "POSIX" give "English"; an unknown or empty one gives "Unknown".
std::string LanguageOfLocale(std::string_view locale);

/// The screen's diagonal in inches from its size in pixels and its dots per inch; 0 when the dpi is unknown.
float DiagonalInches(int width, int height, float dpi);

} // namespace rh
