#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderWorld.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rh {

class Camera;

/// The forward renderer over OpenGL 3.3 core (or ES 3.0): draws every enabled camera of the render world by depth,
/// cameras with a target texture into that texture first. Opaque meshes are drawn instanced, batched by mesh and
/// material; static ones are gathered once per world chunk and culled chunk by chunk, moving ones per batch. One
/// sun (direction and sky colour from the weather), linear fog, a shadow map from quality 3, per-vertex lighting
/// below quality 2, up to four projectors, then particles, lines and polylines. Joins the frame loop as a system
/// (step 7); the context must be current whenever it runs. Uploads the render world's run-time pictures as well.
class GlRenderer : public EngineSystem, public PictureUploader {
public:
    /// Compiles the programs in the current context; on failure `error()` says why and `ok()` is false.
    explicit GlRenderer(bool gles = false);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    int Order() const override { return 100; }
    void Render() override;
    /// Meshes added to the library and not yet uploaded ahead of their first draw.
    bool CatchingUp() const override;
    /// Batches the static meshes of a scene about to wake, then draws what its cameras will see once into a small
    /// target nobody sees, so the scene's first frame neither batches nor pays the programs' first use.
    bool PrepareWaking(std::span<GameObject* const> objects) override;

    /// The size of the default framebuffer in pixels (the window's drawable size).
    void SetOutputSize(int width, int height);

    /// The GL texture a camera with `targetTexture == id` renders into (0 before it first did), for the HUD.
    std::uint64_t TargetTexture(const std::string& id) const;
    /// The output (bottom row first, as GL reads it) or a target texture's pixels, RGBA8.
    MeshLibrary::Image ReadOutput() const;
    MeshLibrary::Image ReadTarget(const std::string& id) const;

    /// A GL texture of the picture, stored bottom row first as the HUD samples it; its name is the handle.
    std::uint64_t UploadPicture(int width, int height, std::span<const std::uint8_t> rgba) override;
    void ReleasePicture(std::uint64_t handle) override;

    /// Waits until everything issued so far is drawn (a software rasteriser runs behind the calls otherwise, so
    /// timing a frame without it measures only the issuing).
    void Finish() const;

    /// What the last `Render` did: draw calls, instances, triangles, culled batches.
    const RenderStats& stats() const { return stats_; }

private:
    struct Impl;
    void DrawCamera(Camera& camera, int width, int height);
    /// Draws the prepared batches with the scene's own cameras, as its first frame will, one draw a frame; true
    /// once `step` is past the last.
    bool DrawPrepared(std::span<GameObject* const> objects, int step);
    std::unique_ptr<Impl> impl_;
    std::string error_;
    RenderStats stats_;
};

/// Writes an image (bottom row first) as a PNG, top row first; an empty string or the reason it failed.
std::string WritePng(const MeshLibrary::Image& image, const std::string& path);

} // namespace rh
