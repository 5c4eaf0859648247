#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rh {

class Camera;
class Light;
class LineRenderer;
class MeshInstances;
class MeshRenderer;
class ParticleSystem;
class Polyline;
class Projector;

/// Turns pictures made at run time (a fetched promotion) into textures of the renderer; the GL renderer is one.
class PictureUploader {
public:
    virtual ~PictureUploader() = default;
    /// `rgba` is `width` x `height` 8-bit RGBA, top row first; the handle is non-zero.
    virtual std::uint64_t UploadPicture(int width, int height, std::span<const std::uint8_t> rgba) = 0;
    virtual void ReleasePicture(std::uint64_t handle) = 0;
};

/// What there is to draw: every enabled render component enlists itself here, so the renderer never walks the
/// whole object tree and a frame's work does not grow with objects that have nothing to draw.
class RenderWorld : public EngineSystem {
public:
    /// The engine's render world (created on first use).
    static RenderWorld& Get();

    /// Mesh renderers that move; `isStatic` ones are kept apart, so a frame's work grows with the moving ones only.
    std::vector<Ref<MeshRenderer>> mesh_renderers;
    std::vector<Ref<MeshRenderer>> static_mesh_renderers;
    /// Many places of one mesh each; drawn with the static renderers.
    std::vector<Ref<MeshInstances>> mesh_instances;
    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<Light>> lights;
    std::vector<Ref<Projector>> projectors;
    std::vector<Ref<ParticleSystem>> particle_systems;
    std::vector<Ref<LineRenderer>> line_renderers;
    std::vector<Ref<Polyline>> polylines;

    /// The renderer's handle of each camera target texture by id, for widgets that show one (the map); 0 until the
    /// texture was first rendered, and always 0 headless.
    std::uint64_t TargetHandle(std::string_view id) const;
    void SetTargetHandle(const std::string& id, std::uint64_t handle) { target_handles_[id] = handle; }

    /// A picture for a `TextureWidget::texture_id`: 8-bit RGBA, top row first, `width * height * 4` bytes. With a
    /// renderer it is that renderer's texture; headless (no uploader) it is a unique dummy handle that draws
    /// nothing, so game logic and tests see the picture was placed. 0 for an empty or malformed picture.
    std::uint64_t UploadPicture(int width, int height, std::span<const std::uint8_t> rgba);
    /// Frees a handle of `UploadPicture` (0 and unknown handles are ignored).
    void ReleasePicture(std::uint64_t handle);
    /// The renderer plugs itself in while it draws this world; null unplugs it.
    void SetPictureUploader(PictureUploader* uploader) { uploader_ = uploader; }

    /// Grows whenever a static mesh renderer joins or leaves, so the renderer knows to rebuild its static batches.
    std::uint64_t static_version() const { return static_version_; }
    void MarkStaticChanged() { ++static_version_; }
    /// Grows whenever something static leaves; while it stands still the static lists have only grown at their
    /// ends, so the renderer adds the new entries to its batches instead of rebuilding them all.
    std::uint64_t static_removals() const { return static_removals_; }
    void MarkStaticRemoved() {
        ++static_removals_;
        ++static_version_;
    }

    /// Lists a mesh renderer with the static or the moving ones.
    void EnlistMesh(MeshRenderer& renderer, bool is_static);
    /// Takes a mesh renderer off its list; false when it was on none. The static list changes its version.
    bool DelistMesh(MeshRenderer& renderer);
    /// Moves a listed mesh renderer to the other list (its `isStatic` changed after it was enabled).
    void MoveMesh(MeshRenderer& renderer, bool to_static);

    template <typename T>
    static void Enlist(std::vector<Ref<T>> RenderWorld::*list, T& component) {
        (Get().*list).emplace_back(component);
    }
    /// True when the component was listed.
    template <typename T>
    static bool Delist(std::vector<Ref<T>> RenderWorld::*list, T& component) {
        auto& entries = Get().*list;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].Get() == &component) {
                entries[i] = entries.back();
                entries.pop_back();
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Ref<MeshRenderer>>& MeshList(bool is_static) {
        return is_static ? static_mesh_renderers : mesh_renderers;
    }

    std::uint64_t static_version_ = 0;
    std::uint64_t static_removals_ = 0;
    std::unordered_map<std::string, std::uint64_t> target_handles_;
    PictureUploader* uploader_ = nullptr;
    // Above any GL texture name, so a dummy handle is never mistaken for a texture.
    std::uint64_t next_dummy_picture_ = std::uint64_t{1} << 40;
};

} // namespace rh
