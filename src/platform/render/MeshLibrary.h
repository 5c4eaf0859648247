#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/render/ProceduralMesh.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rh {

/// The meshes and textures of this engine by name: `MeshRenderer::mesh` and `Material::main_texture` refer to
/// them. Content builds them once; the renderer uploads each the first time it is drawn.
class MeshLibrary : public EngineSystem {
public:
    /// An RGBA8 picture, rows from the bottom up as GL reads them.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    /// The engine's library (created on first use).
    static MeshLibrary& Get();

    /// What the library knows of a mesh: its data until a renderer that uploaded it let it go, and what stays.
    struct Entry {
        std::shared_ptr<const MeshData> data;
        Vector3 low{0.0f};
        Vector3 high{0.0f};
        std::size_t index_count = 0;
        /// Grows with every mesh added, so a renderer notices a replaced mesh.
        std::uint64_t generation = 0;
    };

    /// Replaces a mesh of the same name; the renderer notices by the new generation.
    std::shared_ptr<const MeshData> AddMesh(std::string name, MeshData mesh);
    /// The same for a mesh made elsewhere (a scene's preparation on a worker): shared, not copied.
    std::shared_ptr<const MeshData> AddMesh(std::string name, std::shared_ptr<const MeshData> mesh);
    /// The mesh's vertices; null when there is no such mesh or its data went to the GPU (`ReleaseUploaded`).
    std::shared_ptr<const MeshData> FindMesh(std::string_view name) const;
    const Entry* FindEntry(std::string_view name) const;
    bool HasMesh(std::string_view name) const { return FindEntry(name) != nullptr; }
    /// From the call on, `ReleaseUploaded` lets data go: the renderer drawing this engine's meshes asks for it,
    /// since the GPU copy is all it needs and nothing else reads vertices once a scene is built.
    void ReleaseAfterUpload() { release_after_upload_ = true; }
    /// Drops the data of `name` if it is still the `generation` a renderer uploaded (bounds and counts stay).
    void ReleaseUploaded(std::string_view name, std::uint64_t generation);
    /// From the call on, the names of meshes added are kept, in order, until taken: a renderer uploads them ahead
    /// of their first draw. Without a renderer nothing is kept.
    void TrackAddedMeshes() { track_added_ = true; }
    /// The oldest added name not yet taken; false when none is left.
    bool TakeAddedMesh(std::string& name);
    bool HasAddedMeshes() const { return !added_.empty(); }
    std::shared_ptr<const Image> AddTexture(std::string name, Image image);
    /// The generated textures ("windows", "sleepers", "asphalt", "grass") are made on first request.
    std::shared_ptr<const Image> FindTexture(std::string_view name);

    /// Generated pictures, repeatable from their seed.
    static Image WindowsTexture(int size = 128);
    static Image SleepersTexture(int size = 128);
    static Image AsphaltTexture(int size = 128, std::uint32_t seed = 7);
    static Image GrassTexture(int size = 128, std::uint32_t seed = 11);
    /// A texture the line materials use: opaque first half, clear second half along u.
    static Image DashTexture(int size = 64);
    /// The next mipmap level of `image`: half the size on each side (at least 1), each pixel the rounded mean of
    /// the up to four it covers.
    static Image HalfSize(const Image& image);

private:
    /// Looks names up without making a string: the renderer asks for every drawn mesh by name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> meshes_;
    std::uint64_t generations_ = 0;
    bool release_after_upload_ = false;
    bool track_added_ = false;
    std::deque<std::string> added_;
    std::unordered_map<std::string, std::shared_ptr<const Image>> textures_;
};

} // namespace rh
