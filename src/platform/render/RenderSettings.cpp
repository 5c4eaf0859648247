/*
 * Gives static access to the current engine's one `RenderState`: fog, reflection, quality level
 * and screen values. Setters write straight into that state and getters read it back, so a change
 * shows at the next read. The quality level picks a row of a fixed preset table, and `SceneScale`
 * combines that row with the size last requested through `Screen::SetResolution`.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace rh {

namespace {

RenderState& State() {
    return Engine::Current().Service<RenderState>();
}

} // namespace

bool RenderSettings::fog() {
    return State().fog;
}
void RenderSettings::SetFog(bool on) {
    State().fog = on;
}
float RenderSettings::fogStartDistance() {
    return State().fog_start_distance;
}
void RenderSettings::SetFogStartDistance(float distance) {
    State().fog_start_distance = distance;
}
float RenderSettings::fogEndDistance() {
    return State().fog_end_distance;
}
void RenderSettings::SetFogEndDistance(float distance) {
    State().fog_end_distance = distance;
}
// The reference points into the engine's state, so a later `SetCustomReflection` changes what it
// shows.
const std::string& RenderSettings::customReflection() {
    return State().custom_reflection;
}
void RenderSettings::SetCustomReflection(std::string texture) {
    State().custom_reflection = std::move(texture);
}

const std::array<const char*, QualitySettings::kLevelCount>& QualitySettings::names() {
    static const std::array<const char*, kLevelCount> kNames = {"Fastest", "Fast", "Simple", "Good", "Beautiful"};
    return kNames;
}

int QualitySettings::GetQualityLevel() {
    return State().quality_level;
}

void QualitySettings::SetQualityLevel(int level, bool apply_expensive_changes) {
    (void)apply_expensive_changes;
    if (State().fixed_quality_level) {
        return;
    }
    State().quality_level = std::clamp(level, 0, kLevelCount - 1);
}

// Writes the level directly, since `SetQualityLevel` returns early once a level is fixed; a second
// call here therefore still replaces the first.
void QualitySettings::FixQualityLevel(int level) {
    RenderState& state = State();
    state.quality_level = std::clamp(level, 0, kLevelCount - 1);
    state.fixed_quality_level = state.quality_level;
}

namespace {

struct Preset {
    float render_scale;
    float draw_distance;
};

// Shadows start at level 3 (the renderer's lighting); below level 2 the scene is lit per vertex. The two fast
// levels draw fewer pixels and stretch them with the nearest-pixel filter (the renderer's upscale pass).
constexpr std::array<Preset, QualitySettings::kLevelCount> kPresets = {{
    {0.5f, 0.4f},  // Fastest
    {0.75f, 0.5f}, // Fast
    {1.0f, 1.0f},  // Simple
    {1.0f, 1.0f},  // Good
    {1.0f, 1.0f},  // Beautiful
}};

// Clamps before the cast, because a negative level turned into an unsigned index would land far
// outside the table; -1 gives row 0 and 9 gives row 4.
const Preset& PresetFor(int level) {
    return kPresets[static_cast<std::size_t>(std::clamp(level, 0, QualitySettings::kLevelCount - 1))];
}

} // namespace

float QualitySettings::RenderScale(int level) {
    return PresetFor(level).render_scale;
}

float QualitySettings::DrawDistanceScale(int level) {
    return PresetFor(level).draw_distance;
}

float QualitySettings::SceneScale(int output_width, int output_height) {
    constexpr float kSmallestScale = 0.25f;
    const RenderState& state = State();
    float scale = RenderScale(state.quality_level);
    // At level 2, a request of 1280 x 540 on a 1920 x 1080 output gives min(1.0, 0.667, 0.5) = 0.5
    // for both axes. Without a request, or with an empty output, the level's scale stands alone,
    // which also avoids dividing by zero.
    if (state.requested_width > 0 && state.requested_height > 0 && output_width > 0 && output_height > 0) {
        scale = std::min({scale, static_cast<float>(state.requested_width) / static_cast<float>(output_width),
                          static_cast<float>(state.requested_height) / static_cast<float>(output_height)});
    }
    return std::clamp(scale, kSmallestScale, 1.0f);
}

int Screen::width() {
    return State().screen_width;
}
int Screen::height() {
    return State().screen_height;
}
float Screen::dpi() {
    return State().dpi;
}
bool Screen::fullScreen() {
    return State().full_screen;
}

void Screen::SetResolution(int width, int height, bool full_screen) {
    // A refused size leaves the full-screen flag unchanged too.
    if (width < 1 || height < 1) {
        Log::Warning("Screen size {} x {} refused; keeping {} x {}", width, height, State().screen_width,
                     State().screen_height);
        return;
    }
    RenderState& state = State();
    state.screen_width = width;
    state.screen_height = height;
    state.requested_width = width;
    state.requested_height = height;
    state.full_screen = full_screen;
}

void Screen::SetFullScreen(bool full_screen) {
    State().full_screen = full_screen;
}

void Screen::SetDpi(float dpi) {
    // Zero, negative and NaN values fail the comparison and keep the previous dpi.
    State().dpi = dpi > 0.0f ? dpi : State().dpi;
}

} // namespace rh
