/*
 * Draws the sky behind the world and rain or snow over it. Both passes bind a vertex array but set
 * up no vertex data here, so a draw is described by its uniforms and vertex count alone. Whichever
 * pass runs first compiles all the programs, and a program that is 0 makes its pass return without
 * drawing. Weather, colours and sun come from the shared lighting state. The drops write no depth,
 * so they belong after the opaque world and the sky, which would otherwise paint over them.
 */
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/GlShaders.h"
#include "platform/render/RenderSettings.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <string>

namespace rh {

using namespace gl;

namespace {

// Returns 0 on failure, which the draw methods test before use, so one broken shader switches off
// its own pass and leaves the others running.
GLuint CompileOrLog(const ShaderSource& source, bool gles) {
    std::string error;
    const GLuint program = CompileProgram(source, gles, error);
    if (program == 0) {
        // The world is still drawn, over the plain sky colour; only this pass is missing.
        Log::Error("Renderer: the {} pass is off: {}", source.name, error);
    }
    return program;
}

// A uniform the linked program doesn't use gets location -1, and GL silently ignores writes to it.
// That lets one struct and one set of uploads serve all three sky variants.
SkyPrograms::Sky LookupSky(GLuint program) {
    SkyPrograms::Sky sky;
    sky.inverse_view_proj = glGetUniformLocation(program, "u_inverse_view_proj");
    sky.camera_pos = glGetUniformLocation(program, "u_camera_pos");
    sky.horizon = glGetUniformLocation(program, "u_horizon");
    sky.zenith = glGetUniformLocation(program, "u_zenith");
    sky.sun_dir = glGetUniformLocation(program, "u_sun_dir");
    sky.sun_disc = glGetUniformLocation(program, "u_sun_disc");
    sky.glow = glGetUniformLocation(program, "u_glow");
    sky.flash = glGetUniformLocation(program, "u_flash");
    sky.clouds = glGetUniformLocation(program, "u_clouds");
    sky.cloud_color = glGetUniformLocation(program, "u_cloud_color");
    return sky;
}

// Drops drawn at full rain, by preset: the fast presets keep a thin curtain, the rasteriser pays per streak pixel.
constexpr std::array<int, QualitySettings::kLevelCount> kDropBudget{300, 600, 1200, 2000, 3000};

} // namespace

void GlRenderer::Impl::CompileSkyPrograms() {
    SkyPrograms& p = sky_programs;
    // Set before compiling, so a failed program stays at 0 and is not compiled and logged again on
    // each draw.
    p.tried = true;
    const auto& sources = SkyShaderSources();
    // The indices are tied to the order of the source list: plain sky, cloudy sky, per-vertex sky,
    // precipitation. Reordering that list means changing these lines too.
    p.sky = CompileOrLog(sources[0], gles);
    p.sky_clouds = CompileOrLog(sources[1], gles);
    p.sky_vertex = CompileOrLog(sources[2], gles);
    p.precipitation = CompileOrLog(sources[3], gles);
    p.plain = LookupSky(p.sky);
    p.cloudy = LookupSky(p.sky_clouds);
    p.per_vertex = LookupSky(p.sky_vertex);
    const GLuint rain = p.precipitation;
    p.view_proj = glGetUniformLocation(rain, "u_view_proj");
    p.camera_pos = glGetUniformLocation(rain, "u_camera_pos");
    p.camera_right = glGetUniformLocation(rain, "u_camera_right");
    p.time = glGetUniformLocation(rain, "u_time");
    p.fall = glGetUniformLocation(rain, "u_fall");
    p.box = glGetUniformLocation(rain, "u_box");
    p.wind = glGetUniformLocation(rain, "u_wind");
    p.color = glGetUniformLocation(rain, "u_color");
}

void GlRenderer::Impl::DrawSky(const View& view) {
    const Camera* camera = view.camera;
    if (camera == nullptr || !camera->targetTexture.empty() || sky_frame == frame) {
        return;
    }
    // The first screen camera cleared the screen; the ones after it draw over its picture, sky and all.
    sky_frame = frame;
    // The frame is already claimed by now, so a first screen camera that doesn't clear to sky also
    // keeps later cameras from drawing one in this frame.
    if (!camera->clearToSky || camera->orthographic) {
        return;
    }
    // Clouds and the sun's disc from the middle preset up; below it the gradient and the sun's halo, worked out
    // per vertex of a coarse grid.
    const int quality = QualitySettings::GetQualityLevel();
    // Levels 0 and 1 take the per-vertex sky whatever the cloud cover; level 3 with cover 0 takes
    // Plain, and with cover 0.4 Cloudy.
    const bool per_vertex = quality < 2;
    const bool clouds = !per_vertex && lighting.cloud_cover > 0.0f;
    DrawSkyVariant(view, per_vertex ? SkyVariant::PerVertex : (clouds ? SkyVariant::Cloudy : SkyVariant::Plain));
}

// Runs every sky variant and the drops once, skipping the camera, quality and weather checks. It
// leaves sky_frame alone, so DrawSky can still draw in the same frame.
void GlRenderer::Impl::WarmSky(const View& view) {
    for (const SkyVariant variant : {SkyVariant::PerVertex, SkyVariant::Plain, SkyVariant::Cloudy}) {
        DrawSkyVariant(view, variant);
    }
    // Even a budget of 300 gives 300 * 0.05 = 15 drops, so the call gets past the zero-drop
    // return. Snow uses the same program and needs no call of its own.
    DrawDrops(view, false, 0.05f);
}

void GlRenderer::Impl::DrawSkyVariant(const View& view, SkyVariant variant) {
    if (!sky_programs.tried) {
        CompileSkyPrograms();
    }
    const bool per_vertex = variant == SkyVariant::PerVertex;
    const bool clouds = variant == SkyVariant::Cloudy;
    const SkyPrograms& p = sky_programs;
    const GLuint program = per_vertex ? p.sky_vertex : (clouds ? p.sky_clouds : p.sky);
    if (program == 0) {
        return;
    }
    const SkyPrograms::Sky& u = per_vertex ? p.per_vertex : (clouds ? p.cloudy : p.plain);
    const Lighting& l = lighting;
    glUseProgram(program);
    const Matrix4 inverse = glm::inverse(view.view_proj);
    glUniformMatrix4fv(u.inverse_view_proj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(u.camera_pos, 1, glm::value_ptr(view.position));
    glUniform3f(u.horizon, l.sky.r, l.sky.g, l.sky.b);
    glUniform3fv(u.zenith, 1, glm::value_ptr(l.zenith));
    glUniform3fv(u.sun_dir, 1, glm::value_ptr(l.sun_dir));
    glUniform3fv(u.sun_disc, 1, glm::value_ptr(l.sun_disc));
    glUniform3fv(u.glow, 1, glm::value_ptr(l.sun_glow));
    glUniform1f(u.flash, l.flash);
    if (clouds) {
        glUniform4f(u.clouds, l.cloud_cover, l.cloud_drift.x, l.cloud_drift.y, l.cloud_size);
        glUniform3fv(u.cloud_color, 1, glm::value_ptr(l.cloud_color));
    }
    // At the far plane behind the drawn world: only pixels still at the cleared depth are shaded.
    glDepthFunc(GL_LEQUAL);
    // A fragment at the far plane equals the cleared depth, which GL_LESS would reject, hence
    // GL_LEQUAL above.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // 8 by 8 cells of two triangles, 384 vertices; the other variants use a single triangle.
    constexpr GLsizei kGridVertices = 8 * 8 * 6;
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, per_vertex ? kGridVertices : 3);
    glBindVertexArray(0);
    // State goes back to fixed values, not to what was set before: culling on, depth writes on,
    // GL_LESS. Code drawn around this pass has to expect those.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats->draw_calls;
}

void GlRenderer::Impl::DrawPrecipitation(const View& view) {
    const Camera* camera = view.camera;
    const Lighting& l = lighting;
    // The stronger of the two wins and they are never mixed: rain 0.3 with snow 0.5 draws snow at
    // 0.5. A tie draws rain.
    const bool snow = l.snow > l.rain;
    const float amount = std::max(l.rain, l.snow);
    // Around the player's eye only: not in the interface's camera or the map.
    if (camera == nullptr || camera != Camera::main() || camera->orthographic || !camera->targetTexture.empty() ||
        amount <= 0.01f) {
        return;
    }
    DrawDrops(view, snow, amount);
}

void GlRenderer::Impl::DrawDrops(const View& view, bool snow, float amount) {
    const Lighting& l = lighting;
    if (!sky_programs.tried) {
        CompileSkyPrograms();
    }
    const SkyPrograms& p = sky_programs;
    if (p.precipitation == 0) {
        return;
    }
    // Clamped because the level indexes the budget table directly.
    const int quality = std::clamp(QualitySettings::GetQualityLevel(), 0, QualitySettings::kLevelCount - 1);
    // At level 2 with amount 0.5 this is 1200 * 0.5 = 600 drops. The fraction is cut off, so a
    // tiny amount can come to 0.
    const int drops = static_cast<int>(static_cast<float>(kDropBudget[static_cast<std::size_t>(quality)]) * amount);
    if (drops <= 0) {
        return;
    }
    glUseProgram(p.precipitation);
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view.view_proj));
    glUniform3fv(p.camera_pos, 1, glm::value_ptr(view.position));
    glUniform3fv(p.camera_right, 1, glm::value_ptr(view.right));
    glUniform1f(p.time, l.time);
    // Speed in m/s, then the streak's length and width in metres.
    if (snow) {
        // The fourth value is 1 for snow and 0 for rain. Length and width are equal here, making a
        // flake as wide as it is long.
        glUniform4f(p.fall, 1.3f, 0.07f, 0.07f, 1.0f);
        glUniform3f(p.wind, 0.4f, 0.0f, 0.2f);
        glUniform4f(p.color, 0.95f, 0.96f, 1.0f, 0.85f);
        glUniform1f(p.box, 22.0f);
    } else {
        glUniform4f(p.fall, 9.0f, 0.55f, 0.012f, 0.0f);
        glUniform3f(p.wind, 1.2f, 0.0f, 0.6f);
        // Rain dims with the sky colour: channels summing to 0.9 give 0.5, and a black sky still
        // gives 0.3 / 1.8, about 0.17, so streaks never go fully dark.
        const float light = std::clamp(l.sky.r + l.sky.g + l.sky.b, 0.3f, 1.8f) / 1.8f;
        glUniform4f(p.color, 0.75f * light, 0.8f * light, 0.88f * light, 0.45f);
        glUniform1f(p.box, 26.0f);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, a transparent drop can't hide the drops drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(empty_vao);
    // Six vertices, two triangles, for each drop: 600 drops take 3600.
    glDrawArrays(GL_TRIANGLES, 0, drops * 6);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats->draw_calls;
}

} // namespace rh
