#pragma once

#include "platform/core/Color.h"
#include "platform/core/EngineSystem.h"
#include "platform/render/ShaderLibrary.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace rh {

enum class FogMode { Linear, Exponential };

/// Scene-wide render state: fog, the reflection the sky gives, the quality preset and the output size. Held per
/// engine (so every test starts from the defaults) and read through the static facades below.
class RenderState : public EngineSystem {
public:
    bool fog = true;
    FogMode fog_mode = FogMode::Linear;
    float fog_start_distance = 0.0f;
    float fog_end_distance = 300.0f;
    Color fog_color{0.75f, 0.8f, 0.85f, 1.0f};
    std::string custom_reflection; // texture id; empty when none
    int quality_level = 2;
    /// A preset fixed for the whole run (the command line's), which later requests do not change.
    std::optional<int> fixed_quality_level;
    int screen_width = 1280;
    int screen_height = 720;
    bool full_screen = false;
    float dpi = 96.0f;
    /// The size the game last asked the screen to be (`Screen::SetResolution`), 0 until it asks. The window keeps
    /// its size; the 3D scene is drawn at this many pixels and stretched over the window, as a phone's display
    /// scaler stretches a smaller surface.
    int requested_width = 0;
    int requested_height = 0;
    /// Swaps of shader names for every material drawn (see `ShaderLibrary`).
    std::vector<ShaderReplacement> shader_replacements;
};

class RenderSettings {
public:
    RenderSettings() = delete;
    static bool fog();
    static void SetFog(bool on);
    static float fogStartDistance();
    static void SetFogStartDistance(float distance);
    static float fogEndDistance();
    static void SetFogEndDistance(float distance);
    static const std::string& customReflection();
    static void SetCustomReflection(std::string texture);
};

/// The five quality presets 0 (fastest) to 4 (best): shadows, render scale, draw distance and particle counts.
class QualitySettings {
public:
    QualitySettings() = delete;
    static constexpr int kLevelCount = 5;
    static const std::array<const char*, kLevelCount>& names();
    static int GetQualityLevel();
    /// Out-of-range levels are clamped. `apply_expensive_changes` is accepted for the callers' sake; the
    /// renderer applies every change at the next frame anyway.
    static void SetQualityLevel(int level, bool apply_expensive_changes = true);
    /// Sets the level for the rest of the run: `SetQualityLevel` changes nothing after it (the command line's
    /// preset wins over the one the device range asks for).
    static void FixQualityLevel(int level);
    /// The largest fraction of the output size a level draws the 3D scene at (then scaled up): a software or
    /// phone rasteriser spends its time on pixels and small triangles, so the fast levels draw fewer of both.
    static float RenderScale(int level);
    /// The fraction of each layer's cull distance (and of the fog's reach) a level draws the screen view to.
    static float DrawDistanceScale(int level);
    /// The fraction of an output of this size the 3D scene is drawn at: the current level's render scale or the
    /// requested screen size, whichever is smaller; one factor for both axes so nothing is stretched out of
    /// shape, and never below a quarter.
    static float SceneScale(int output_width, int output_height);
};

/// The output size in pixels.
class Screen {
public:
    Screen() = delete;
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    /// Sizes below 1 pixel are refused (logged), so a store that never learned the screen cannot blank it. With a
    /// window the size is the render size of the 3D scene (see `QualitySettings::SceneScale`); the window itself
    /// keeps its size, and the width and height read back are the window's from its next frame.
    static void SetResolution(int width, int height, bool full_screen);
    /// Full screen or windowed, keeping the render size the game asked for.
    static void SetFullScreen(bool full_screen);
    static void SetDpi(float dpi);
};

} // namespace rh
