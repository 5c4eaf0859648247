#pragma once

// The renderer's GL state, shared by its source files; not for other code.

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShaderLibrary.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace rh {

class Camera;
class MeshInstances;
class MeshRenderer;
class RenderWorld;

namespace gl {

struct GpuMesh {
    std::uint64_t generation = 0; // of the library's mesh uploaded; 0 before the first upload
    GLuint vao = 0;               // its own, or its arena's
    GLuint vertices = 0;          // its own buffers; 0 while it lives in an arena
    GLuint indices = 0;
    GLsizei index_count = 0;
    GLenum index_type = GL_UNSIGNED_INT; // 16-bit for meshes of fewer than 65 536 vertices
    GLint base_vertex = 0;               // where its vertices and indices start in the buffers drawn
    std::size_t index_offset = 0;        // in bytes
    Vector3 low{0.0f};
    Vector3 high{0.0f};
};

/// Meshes uploaded once share large buffers behind one vertex array: software GL spends about 2.4 KB on every
/// vertex array object, and the world has thousands of meshes. A mesh uploaded again moves to buffers of its own.
struct MeshArena {
    static constexpr std::size_t kVertices = std::size_t{1} << 17; // 4 MB of packed vertices
    static constexpr std::size_t kIndexBytes = std::size_t{1} << 21;
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    std::size_t vertices_used = 0;
    std::size_t index_bytes_used = 0;
    // Meshes of one topology (terrain tiles, track pieces) draw their vertices with one list of indices: by the
    // list's hash, its length in bytes, the vertex count it indexes and its index type, where it starts.
    std::map<std::tuple<std::uint64_t, std::size_t, std::size_t, GLenum>, std::size_t> index_lists;
};

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
};

/// Instances of one mesh with one material on one layer.
struct Batch {
    GpuMesh* mesh = nullptr;
    std::shared_ptr<Material> material;
    int layer = 0;
    bool cast_shadows = true;
    std::vector<Instance> instances;
    Vector3 low{0.0f};
    Vector3 high{0.0f};
    // Static batches keep their instances in the renderer's one static buffer, from this one on; moving ones use the
    // stream buffer.
    GLint first_instance = 0;
    // A static batch in the buffer takes no more instances: later ones of its key start a batch of their own, so an
    // addition uploads only what it added.
    bool sealed = false;
    std::vector<std::pair<Vector3, Vector3>> bounds; // each instance's world box
};

/// One instanced draw of this pass: a static batch whole, or the visible part of a moving one.
struct Draw {
    const Batch* batch = nullptr;
    GLuint buffer = 0; // 0: `instances` go through the stream buffer
    GLint first_instance = 0;
    std::vector<Instance> instances;
    GLsizei count = 0;
    float distance = 0.0f; // from the eye to the centre of the batch's box: near ones are drawn first
    LightingPath path = LightingPath::Standard;
};

/// What the static renderers of one square share to be drawn as one batch.
struct BatchKey {
    const GpuMesh* mesh;
    const Material* material;
    int layer;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    std::size_t operator()(const BatchKey& key) const {
        const std::size_t a = std::hash<const void*>()(key.mesh);
        const std::size_t b = std::hash<const void*>()(key.material);
        return a ^ (b * 0x9E3779B97F4A7C15u) ^ (static_cast<std::size_t>(key.layer) << 7);
    }
};

/// Static renderers of one square of the world.
struct Chunk {
    Vector3 low{0.0f};
    Vector3 high{0.0f};
    std::vector<Batch> batches;
};

/// Static renderers batched by square, with one instance buffer for all; the live world's, or one prepared for a
/// scene about to wake.
struct StaticSet {
    std::vector<Chunk> chunks;
    GLuint buffer = 0;        // every batch's instances, batch after batch
    std::size_t uploaded = 0; // instances in `buffer`
    std::size_t capacity = 0; // instances `buffer` has room for
    // Where each square's chunk and each chunk's batches are, kept between passes that only add.
    std::unordered_map<std::uint64_t, std::size_t> chunk_index;
    std::vector<std::unordered_map<BatchKey, std::size_t, BatchKeyHash>> batch_index;
    // How far the lists have been batched (the lists only grow at their ends between removals).
    std::size_t batched_renderers = 0;
    std::size_t batched_instance_sets = 0;
    std::size_t batched_squares = 0; // of the set being batched
    void Clear() {
        chunks.clear();
        uploaded = 0;
        chunk_index.clear();
        batch_index.clear();
        batched_renderers = 0;
        batched_instance_sets = 0;
        batched_squares = 0;
    }
};

/// Batches prepared from the objects of a scene before they wake, with the lists they were made from: when the
/// woken world's static lists begin with exactly these, the batches are taken over instead of built again.
struct PreparedStatic {
    StaticSet set;
    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<Ref<MeshInstances>> instance_sets;
    /// Each renderer's place when it was batched: one moved by its Awake invalidates the batches.
    std::vector<Matrix4> placements;
    bool batched = false;
    bool drawn = false; // drawn once unseen, so the programs' first-use work is done
    int draw_step = 0;
};

struct Target {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

/// The uniforms of one program, looked up once.
struct Program {
    GLuint id = 0;
    GLint view_proj = -1, light_space = -1, sun_dir = -1, sun_color = -1, ambient = -1, uv_scale = -1, tint = -1,
          texture = -1, has_texture = -1, camera_pos = -1, fog_color = -1, fog = -1, shadow_on = -1, shadow_map = -1,
          projector_count = -1, projectors = -1, projector_colors = -1, round = -1;
    GLint weather = -1;
    void Lookup();
};

/// What one camera's pass needs to know about the scene.
struct View {
    Matrix4 view_proj{1.0f};
    Vector3 position{0.0f};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    Frustum frustum;
    const Camera* camera = nullptr;
};

struct Lighting {
    Vector3 sun_dir{0.3f, -0.8f, 0.5f};
    Vector3 sun_color{1.0f};
    Vector3 ambient{0.4f};
    Color fog_color;
    Vector3 fog{0.0f};
    Color sky;
    bool shadows = false;
    Matrix4 light_space{1.0f};
    int projector_count = 0;
    std::array<Matrix4, 4> projectors{};
    std::array<glm::vec4, 4> projector_colors{};
    std::array<std::pair<Vector3, Vector3>, 4> projector_bounds{}; // world box of each projector's volume
    Vector3 zenith{0.3f, 0.45f, 0.8f}; // the sky straight up; `sky` is its colour at the horizon
    Vector3 sun_disc{0.0f};            // zero when the sun is down
    Vector3 sun_glow{0.0f};
    float cloud_cover = 0.0f;
    Vector2 cloud_drift{0.0f};
    float cloud_size = 0.02f;
    Vector3 cloud_color{0.9f};
    float flash = 0.0f;    // a lightning flash, 0..1
    Vector3 weather{0.0f}; // wet and snow on the ground, night for the lamps: 0..1
    float rain = 0.0f;     // 0..1 each, already scaled by the preset
    float snow = 0.0f;
    float time = 0.0f; // seconds, for the falling drops
};

/// The sky's and the falling weather's programs, compiled on first use, and their uniforms.
struct SkyPrograms {
    bool tried = false;
    GLuint sky = 0, sky_clouds = 0, sky_vertex = 0, precipitation = 0;
    struct Sky {
        GLint inverse_view_proj = -1, camera_pos = -1, horizon = -1, zenith = -1, sun_dir = -1, sun_disc = -1,
              glow = -1, flash = -1, clouds = -1, cloud_color = -1;
    } plain, cloudy, per_vertex;
    GLint view_proj = -1, camera_pos = -1, camera_right = -1, time = -1, fall = -1, box = -1, wind = -1, color = -1;
};

/// When a texture camera last drew, so it can skip frames between refreshes.
struct TargetRefresh {
    const Camera* camera = nullptr;
    std::uint64_t drawn_frame = 0;
    std::uint64_t seen_frame = 0;
};

struct Vertex2 {
    Vector3 position;
    glm::vec4 color;
    Vector2 uv;
};

} // namespace gl

struct GlRenderer::Impl {
    bool gles = false;
    // Each mesh path in two variants: with the material's texture and without one ("plain").
    gl::Program lit, lit_plain, vertex_lit, vertex_lit_plain, unlit_mesh, unlit_mesh_plain, depth, unlit, upscale;
    /// In the order of `ShaderSources()`.
    std::array<gl::Program*, 9> Programs() {
        return {&lit,   &lit_plain, &vertex_lit, &vertex_lit_plain, &unlit_mesh, &unlit_mesh_plain,
                &depth, &unlit,     &upscale};
    }
    std::unordered_map<std::string, gl::GpuMesh> meshes;
    std::vector<gl::MeshArena> arenas;
    bool base_vertex_draws = false; // GL 3.2 and GL ES 3.2 draw from an offset into shared buffers
    std::unordered_map<std::string, GLuint> textures;
    std::vector<GLuint> pictures; // uploaded at run time (UploadPicture)
    std::unordered_map<std::string, gl::Target> targets;
    std::unordered_map<std::string, gl::TargetRefresh> refreshes;
    std::uint64_t frame = 0;
    gl::Target scaled;                // the scene at the render scale, before it is stretched to the output
    gl::Target shadow;                // depth only
    Matrix4 shadow_light_space{1.0f}; // the sun's view the shadow map was drawn from
    std::uint64_t shadow_drawn = 0;   // frames the map was drawn and last used
    std::uint64_t shadow_used = 0;
    GLuint stream = 0;      // instance data of moving renderers
    GLuint overlay_vao = 0; // lines, ribbons, particles
    GLuint empty_vao = 0;   // for the upscale triangle, which reads no vertex arrays
    GLuint overlay_vbo = 0;
    GLuint white = 0;
    int output_width = 1280;
    int output_height = 720;

    gl::StaticSet statics; // the render world's
    std::uint64_t static_removals = ~std::uint64_t{0};
    std::uint64_t static_version = ~std::uint64_t{0};
    std::unique_ptr<gl::PreparedStatic> prepared;
    std::vector<gl::Batch> moving;
    std::map<std::tuple<const gl::GpuMesh*, const Material*, int>, std::size_t> moving_index;
    std::vector<gl::Draw> visible;
    std::vector<std::size_t> order; // of `visible`, nearest first
    std::size_t visible_count = 0;
    gl::Lighting lighting;
    RenderStats* stats = nullptr;
    gl::SkyPrograms sky_programs;
    std::uint64_t sky_frame = 0; // the frame the sky was last drawn in: only behind the first screen camera
    /// The sky gradient, sun and clouds behind what the camera drew (perspective screen cameras that clear to sky).
    void DrawSky(const gl::View& view);
    enum class SkyVariant { PerVertex, Plain, Cloudy };
    void DrawSkyVariant(const gl::View& view, SkyVariant variant);
    /// Rain (or snow) around the eye; `amount` 0..1 of the preset's drops.
    void DrawDrops(const gl::View& view, bool snow, float amount);
    /// Draws every sky and weather program once, so none is first used in a frame the player sees.
    void WarmSky(const gl::View& view);
    /// Rain or snow around the camera.
    void DrawPrecipitation(const gl::View& view);
    void CompileSkyPrograms();

    gl::GpuMesh* MeshFor(const std::string& name);
    /// Where a first upload of `vertex_count` vertices and `index_bytes` of indices goes, or null when it does not
    /// fit an arena.
    gl::MeshArena* ArenaFor(std::size_t vertex_count, std::size_t index_bytes);
    GLuint TextureFor(const std::string& name);
    gl::Target& TargetFor(const std::string& id, int width, int height);
    /// Uploads meshes added to the library since the last frame, within a small time budget, so a scene built over
    /// several frames has its meshes on the GPU before its first frame draws them.
    void UploadAhead();
    void RebuildStatic();
    /// Adds the not yet batched end of `renderers` and `instance_sets` to `set`; with `budgeted`, stops after a few
    /// milliseconds. True once everything is batched.
    bool BatchStatic(gl::StaticSet& set, const std::vector<Ref<MeshRenderer>>& renderers,
                     const std::vector<Ref<MeshInstances>>& instance_sets, bool budgeted);
    /// Copies every batch's instances into the set's one buffer.
    void UploadStatic(gl::StaticSet& set);
    /// Takes over the prepared batches when the world's static lists begin with exactly what they were made from.
    bool AdoptPrepared(const RenderWorld& world);
    void GatherMoving();
    void ComputeLighting(const gl::View& main_view);
    /// Draws the shadow map when it is due (every frame from quality 4, every other frame below) and otherwise
    /// points the lighting at the map's last view.
    void RenderShadows();
    void CollectVisible(const gl::View& view, bool shadow_pass);
    /// Stretches the scene drawn at the render scale over the whole output.
    void Upscale();
    /// The draws of one lighting path (nearest first; see-through ones farthest first), or every draw with
    /// `path` empty (the shadow map's depth pass).
    /// Each draw takes `textured` when its material has a texture and `plain` otherwise.
    void DrawBatches(const gl::Program& textured, const gl::Program& plain, const gl::View& view,
                     std::optional<LightingPath> path);
    /// Whether a texture camera's picture is due this frame; a screen camera always is.
    bool TargetDue(const Camera& camera);
    void DrawOverlays(const gl::View& view);
    void SortVisible();
    /// Hands a draw only the projectors whose volume touches its box, so most pixels skip the pool lookup.
    void SetProjectors(const gl::Program& program, const Vector3& low, const Vector3& high, unsigned& current);
    void SetCommonUniforms(const gl::Program& program, const gl::View& view, bool shadows);
    void DrawStrip(const std::vector<gl::Vertex2>& vertices, const Material* material, bool round_points);
    /// Tint, main texture (white when none) and "_RepeatCount" of `material` (null: untinted, untextured).
    void BindMaterial(const gl::Program& program, const Material* material);
    /// The GL texture of a material's main texture; 0 for none.
    GLuint MainTexture(const Material* material);
};

/// An RGBA8 texture of `width` × `height`, linear and clamped, attached as colour 0 of the bound framebuffer.
GLuint AttachColorTexture(int width, int height);
/// Colour and depth textures; `with_color` false makes a depth-only target that compares (the shadow map).
gl::Target MakeTarget(int width, int height, bool with_color);
void DeleteTarget(gl::Target& target);
/// What `camera` sees on a `width` × `height` output.
gl::View MakeView(const Camera& camera, int width, int height);

/// A view matrix for the engine's axes: the camera looks along its +Z with +X to its right. The basis is
/// left-handed, so front faces wind clockwise on screen (the renderer sets glFrontFace to match).
Matrix4 ViewMatrix(const Vector3& position, const Quaternion& rotation);

bool CullBox(const gl::View& view, const Vector3& low, const Vector3& high, float cull_distance);
/// The corner of the box farthest from `from`.
Vector3 FarthestCorner(const Vector3& from, const Vector3& low, const Vector3& high);

} // namespace rh
