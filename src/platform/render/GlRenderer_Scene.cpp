#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SunShafts.h"
#include "platform/weather/WeatherSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace rh {

using namespace gl;

namespace {

// The squares a mesh-instances set sorts its places into are the renderer's.
constexpr float kChunkSize = MeshInstances::kSquareSize;

constexpr float kShadowExtent = 90.0f; // half the side of the square the shadow map covers

/// One vertex as the GPU gets it: the normal in signed bytes, the colour in half floats (tints above 1 stay).
struct PackedVertex {
    Vector3 position;
    std::array<std::int8_t, 4> normal;
    std::array<std::uint16_t, 4> color;
    Vector2 uv;
};
static_assert(sizeof(PackedVertex) == 32);

std::int8_t SignedByte(float unit) {
    return static_cast<std::int8_t>(std::lround(std::clamp(unit, -1.0f, 1.0f) * 127.0f));
}

// Builds a rotation whose z axis runs along `direction`, which must not be zero. Close to
// vertical, the usual up is nearly parallel to it and the cross product would shrink to nothing,
// so z serves as up there. A direction along z gives right x and up y, which is no rotation at
// all.
Quaternion RotationTowards(const Vector3& direction) {
    const Vector3 forward = glm::normalize(direction);
    const Vector3 up = std::abs(forward.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 right = glm::normalize(glm::cross(up, forward));
    const Vector3 true_up = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, true_up, forward));
}

// Names a list of indices for sharing. Only lists of one length that index as many vertices share, so even a
// hash collision could not make a mesh read past its own vertices.
std::tuple<std::uint64_t, std::size_t, std::size_t, GLenum> IndexListKey(const void* data, std::size_t bytes,
                                                                         std::size_t vertex_count, GLenum type) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes_in = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes_in + i, 8);
        hash = (hash ^ word) * 0x100000001b3ull;
        hash ^= hash >> 29;
    }
    for (; i < bytes; ++i) {
        hash = (hash ^ bytes_in[i]) * 0x100000001b3ull;
    }
    return {hash, bytes, vertex_count, type};
}

// Vertex attributes 0-3 from a buffer of packed vertices; 4-8 take the instances, pointed at per draw.
void SetUpVertexArray(GLuint vao, GLuint vertices, GLuint indices) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    constexpr GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    for (GLuint slot = 4; slot <= 8; ++slot) {
        glEnableVertexAttribArray(slot);
        glVertexAttribDivisor(slot, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindVertexArray(0);
}

// The sky's colours, sun disc, clouds and falling weather for this frame; the sun's light warms towards the horizon.
void ComputeSky(Lighting& l, const WeatherSystem* weather) {
    const Vector3 horizon(l.sky.r, l.sky.g, l.sky.b);
    l.zenith = weather != nullptr ? weather->ZenithColor() : horizon * Vector3(0.5f, 0.65f, 0.95f);
    l.time = Time::time();
    const float elevation = weather != nullptr ? weather->SunElevation() : 45.0f;
    const float cover = weather != nullptr ? weather->profile().cloud_cover : 0.0f;
    // Low sun: the light through more air is redder.
    const float high = Mathf::Clamp01(elevation / 25.0f);
    const Vector3 warm = glm::mix(Vector3(1.0f, 0.55f, 0.3f), Vector3(1.0f, 0.97f, 0.9f), high);
    l.sun_color *= warm;
    const float above = Mathf::Clamp01((elevation + 1.0f) / 3.0f);
    l.sun_disc = warm * Vector3(3.0f) * above * (1.0f - Mathf::Clamp01(cover * 1.2f));
    l.sun_glow = warm * (0.25f + 0.35f * (1.0f - high)) * above * (1.0f - 0.8f * cover);
    // After dusk a cool moonlight from high on the other side of the sky keeps the faces of things apart.
    const float moon = Mathf::Clamp01(-elevation / 8.0f) * (1.0f - 0.7f * cover);
    if (moon > 0.0f) {
        l.sun_dir = -l.sun_dir;
        l.sun_color = Vector3(0.14f, 0.16f, 0.24f) * moon;
    }
    if (weather == nullptr) {
        l.cloud_cover = 0.0f;
        l.flash = 0.0f;
        l.weather = Vector3(0.0f);
        l.rain = 0.0f;
        l.snow = 0.0f;
        return;
    }
    const WeatherProfile& profile = weather->profile();
    // A clear day keeps a few small clouds so the sky has depth.
    l.cloud_cover = 0.3f + 0.7f * profile.cloud_cover;
    const float brightness = (horizon.x + horizon.y + horizon.z) / 3.0f;
    l.cloud_color =
        Vector3(std::min(1.0f, brightness * 1.25f + 0.1f)) * (1.0f - 0.45f * profile.rain) + l.sun_glow * 0.3f;
    float scroll = 0.0f;
    float yaw = 0.0f;
    float scale = 0.2385f;
    if (Transform* layer = weather->cloud_layer.Get()) {
        yaw = layer->EulerAngles().y * Mathf::kDeg2Rad;
        scale = std::max(layer->LocalScale().x, 0.05f);
        if (MeshRenderer* renderer = layer->gameObject().GetComponent<MeshRenderer>()) {
            if (const std::shared_ptr<Material> material = renderer->sharedMaterial()) {
                scroll = material->GetFloat("_EnvTimer");
            }
        }
    }
    // The device range's smaller cloud layer shows more, smaller clouds.
    l.cloud_size = 0.45f / scale;
    l.cloud_drift = Vector2(std::cos(yaw), std::sin(yaw)) * scroll * 0.02f;
    l.flash = weather->LightningFlash() * 0.6f;
    // Lamps come on as the sun goes down, fully once it is 6 degrees below the horizon.
    l.weather = Vector3(profile.rain, profile.snow * 0.8f, Mathf::Clamp01((2.0f - elevation) / 8.0f));
    // Rain and snow show at every preset; the pass that draws them takes fewer drops on the fast ones.
    l.rain = profile.rain;
    l.snow = profile.snow;
    // The flash lights the world as well as the sky.
    l.ambient += Vector3(0.7f, 0.75f, 0.9f) * l.flash;
}

} // namespace

MeshArena* GlRenderer::Impl::ArenaFor(std::size_t vertex_count, std::size_t index_bytes) {
    if (!base_vertex_draws || vertex_count > MeshArena::kVertices || index_bytes > MeshArena::kIndexBytes) {
        return nullptr;
    }
    for (MeshArena& arena : arenas) {
        if (arena.vertices_used + vertex_count <= MeshArena::kVertices &&
            arena.index_bytes_used + index_bytes <= MeshArena::kIndexBytes) {
            return &arena;
        }
    }
    MeshArena& arena = arenas.emplace_back();
    glGenVertexArrays(1, &arena.vao);
    glGenBuffers(1, &arena.vertices);
    glGenBuffers(1, &arena.indices);
    SetUpVertexArray(arena.vao, arena.vertices, arena.indices);
    // Sized once and filled as meshes come; software GL leaves the pages not yet written out of memory.
    glBindBuffer(GL_COPY_WRITE_BUFFER, arena.vertices);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(MeshArena::kVertices * sizeof(PackedVertex)), nullptr,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, arena.indices);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(MeshArena::kIndexBytes), nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return &arena;
}

GpuMesh* GlRenderer::Impl::MeshFor(const std::string& name) {
    MeshLibrary& library = MeshLibrary::Get();
    const MeshLibrary::Entry* entry = library.FindEntry(name);
    if (entry == nullptr || entry->index_count == 0) {
        return nullptr;
    }
    GpuMesh& mesh = meshes[name];
    if (mesh.generation == entry->generation) {
        return &mesh;
    }
    // Another renderer of this engine took the data; this one cannot draw the mesh.
    const std::shared_ptr<const MeshData> data = entry->data;
    if (!data) {
        return nullptr;
    }
    const CostScope cost("uploading meshes");
    // Interleaved and packed (32 bytes a vertex instead of 48): software GL keeps every buffer in main memory.
    const std::size_t count = data->VertexCount();
    std::vector<PackedVertex> packed(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 n = i < data->normals.size() ? data->normals[i] : Vector3(0, 1, 0);
        const Color c = i < data->colors.size() ? data->colors[i] : Color::White();
        packed[i] = PackedVertex{
            data->positions[i],
            {SignedByte(n.x), SignedByte(n.y), SignedByte(n.z), 0},
            {glm::packHalf1x16(c.r), glm::packHalf1x16(c.g), glm::packHalf1x16(c.b), glm::packHalf1x16(c.a)},
            i < data->uvs.size() ? data->uvs[i] : Vector2(0.0f)};
    }
    const bool short_indices = count <= 0xFFFF;
    std::vector<std::uint16_t> shorts;
    if (short_indices) {
        shorts.assign(data->indices.begin(), data->indices.end());
    }
    const void* index_data = short_indices ? static_cast<const void*>(shorts.data()) : data->indices.data();
    const std::size_t index_bytes =
        data->indices.size() * (short_indices ? sizeof(std::uint16_t) : sizeof(std::uint32_t));
    const std::size_t vertex_bytes = packed.size() * sizeof(PackedVertex);
    const bool first_upload = mesh.generation == 0;
    mesh.generation = entry->generation;
    mesh.low = entry->low;
    mesh.high = entry->high;
    mesh.index_count = static_cast<GLsizei>(data->indices.size());
    mesh.index_type = short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // The copy target leaves the bound vertex array's index buffer alone.
    if (MeshArena* arena = first_upload ? ArenaFor(count, index_bytes) : nullptr) {
        mesh.vao = arena->vao;
        mesh.base_vertex = static_cast<GLint>(arena->vertices_used);
        glBindBuffer(GL_COPY_WRITE_BUFFER, arena->vertices);
        glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(arena->vertices_used * sizeof(PackedVertex)),
                        static_cast<GLsizeiptr>(vertex_bytes), packed.data());
        arena->vertices_used += count;
        const auto [list, added] = arena->index_lists.try_emplace(
            IndexListKey(index_data, index_bytes, count, mesh.index_type), arena->index_bytes_used);
        mesh.index_offset = list->second;
        if (added) {
            glBindBuffer(GL_COPY_WRITE_BUFFER, arena->indices);
            glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(arena->index_bytes_used),
                            static_cast<GLsizeiptr>(index_bytes), index_data);
            arena->index_bytes_used += (index_bytes + 3) & ~std::size_t{3}; // 32-bit indices start on 4 bytes
        }
    } else {
        if (mesh.vertices == 0) {
            glGenVertexArrays(1, &mesh.vao);
            glGenBuffers(1, &mesh.vertices);
            glGenBuffers(1, &mesh.indices);
            SetUpVertexArray(mesh.vao, mesh.vertices, mesh.indices);
        }
        mesh.base_vertex = 0;
        mesh.index_offset = 0;
        glBindBuffer(GL_COPY_WRITE_BUFFER, mesh.vertices);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(vertex_bytes), packed.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, mesh.indices);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(index_bytes), index_data, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // The GPU copy is all a drawn mesh needs from here on; software GL keeps it in main memory besides.
    library.ReleaseUploaded(name, mesh.generation);
    return &mesh;
}

void GlRenderer::Impl::UploadAhead() {
    constexpr double kBudgetMs = 4.0;
    MeshLibrary& library = MeshLibrary::Get();
    library.TrackAddedMeshes();
    library.ReleaseAfterUpload();
    const auto start = std::chrono::steady_clock::now();
    std::string name;
    while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < kBudgetMs &&
           library.TakeAddedMesh(name)) {
        MeshFor(name);
    }
}

GLuint GlRenderer::Impl::TextureFor(const std::string& name) {
    if (name.empty()) {
        return 0;
    }
    const auto found = textures.find(name);
    if (found != textures.end()) {
        return found->second;
    }
    const CostScope cost("uploading textures");
    GLuint id = 0;
    if (const auto target = targets.find(name); target != targets.end()) {
        return target->second.color;
    }
    if (std::shared_ptr<const MeshLibrary::Image> image = MeshLibrary::Get().FindTexture(name)) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->rgba.data());
        // The levels are made here: the driver's own mipmap generation runs a program that a software rasteriser
        // compiles on first use, a tenth of a second in the first frame of the menu.
        MeshLibrary::Image level = MeshLibrary::HalfSize(*image);
        for (GLint index = 1;; ++index, level = MeshLibrary::HalfSize(level)) {
            glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
            if (level.width == 1 && level.height == 1) {
                break;
            }
        }
        // Trilinear filtering costs the software rasteriser twice the texture reads; the low presets do without.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        QualitySettings::GetQualityLevel() >= 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    textures[name] = id; // 0 is remembered too, so a missing texture is looked up once
    return id;
}

void GlRenderer::Impl::RebuildStatic() {
    RenderWorld& world = RenderWorld::Get();
    // Renderers that were made static after they were enabled join the static list here.
    for (std::size_t i = 0; i < world.mesh_renderers.size();) {
        MeshRenderer* renderer = world.mesh_renderers[i].Get();
        if (renderer != nullptr && renderer->isStatic) {
            world.MoveMesh(*renderer, true);
            continue;
        }
        ++i;
    }
    if (world.static_version() == static_version) {
        return;
    }
    const bool adopted = prepared != nullptr && AdoptPrepared(world);
    if (prepared != nullptr && !prepared->renderers.empty()) {
        Log::Info("Static batches prepared ahead: {}", adopted ? "taken over" : "built again");
    }
    if (prepared != nullptr) {
        glDeleteBuffers(1, &prepared->set.buffer);
        prepared.reset();
    }
    // A world drawn from nothing is batched whole, so its first frame shows everything. Additions to a drawn
    // world (the far scenery streaming in) join over a few frames instead, within a small budget each.
    const bool adding = world.static_removals() == static_removals && !statics.chunks.empty() &&
                        statics.batched_renderers <= world.static_mesh_renderers.size() &&
                        statics.batched_instance_sets <= world.mesh_instances.size();
    const CostScope cost(adding ? "adding to the static batches" : "building static batches");
    if (!adding) {
        statics.Clear();
        static_removals = world.static_removals();
    }
    // Renderers not yet batched that stopped being static go to the moving ones; that counts as a removal, so a
    // pass that adds is followed by a rebuild.
    for (std::size_t i = statics.batched_renderers; i < world.static_mesh_renderers.size();) {
        MeshRenderer* renderer = world.static_mesh_renderers[i].Get();
        if (renderer != nullptr && !renderer->isStatic) {
            world.MoveMesh(*renderer, false);
            continue;
        }
        ++i;
    }
    const std::array<std::size_t, 3> before{statics.batched_renderers, statics.batched_instance_sets,
                                            statics.batched_squares};
    const bool done = BatchStatic(statics, world.static_mesh_renderers, world.mesh_instances, adding);
    // Taken-over batches are on the GPU already.
    if (!adding || before != std::array<std::size_t, 3>{statics.batched_renderers, statics.batched_instance_sets,
                                                        statics.batched_squares}) {
        UploadStatic(statics);
    }
    // Unfinished additions go on next frame.
    if (done) {
        static_version = world.static_version();
    }
}

bool GlRenderer::Impl::BatchStatic(StaticSet& set, const std::vector<Ref<MeshRenderer>>& renderers,
                                   const std::vector<Ref<MeshInstances>>& instance_sets, bool budgeted) {
    constexpr double kAddBudgetMs = 4.0;
    const auto start = std::chrono::steady_clock::now();
    const auto over_budget = [budgeted, start] {
        return budgeted && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >
                               kAddBudgetMs;
    };
    // Thousands of renderers share a few meshes (trees, props): each name is looked up once.
    std::unordered_map<std::string_view, GpuMesh*> mesh_of;
    const auto gpu_mesh = [this, &mesh_of](const std::string& name) {
        auto [known, new_name] = mesh_of.try_emplace(name, nullptr);
        if (new_name) {
            known->second = MeshFor(name);
        }
        return known->second;
    };
    // The batch of a square, mesh, material and layer, grown to hold the box `low`..`high`.
    const auto batch_for = [&set](std::int32_t cell_x, std::int32_t cell_z, GpuMesh* mesh,
                                  const std::shared_ptr<Material>& material, int layer, bool cast_shadows,
                                  const Vector3& low, const Vector3& high) -> Batch& {
        const std::uint64_t cell =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell_x)) << 32) | static_cast<std::uint32_t>(cell_z);
        auto [chunk_at, new_chunk] = set.chunk_index.try_emplace(cell, set.chunks.size());
        if (new_chunk) {
            set.chunks.push_back(Chunk{low, high, {}});
            set.batch_index.emplace_back();
        }
        Chunk& chunk = set.chunks[chunk_at->second];
        chunk.low = glm::min(chunk.low, low);
        chunk.high = glm::max(chunk.high, high);
        auto [batch_at, new_batch] =
            set.batch_index[chunk_at->second].try_emplace(BatchKey{mesh, material.get(), layer}, chunk.batches.size());
        if (new_batch || chunk.batches[batch_at->second].sealed) {
            Batch batch;
            batch.mesh = mesh;
            batch.material = material;
            batch.layer = layer;
            batch.cast_shadows = cast_shadows;
            batch.low = low;
            batch.high = high;
            batch_at->second = chunk.batches.size();
            chunk.batches.push_back(std::move(batch));
        }
        Batch& batch = chunk.batches[batch_at->second];
        batch.low = glm::min(batch.low, low);
        batch.high = glm::max(batch.high, high);
        return batch;
    };
    // Puts one drawn place into the batch of its square, mesh, material and layer.
    const auto add = [&batch_for](GpuMesh* mesh, const std::shared_ptr<Material>& material, int layer,
                                  bool cast_shadows, const Matrix4& model) {
        Vector3 low;
        Vector3 high;
        TransformBox(model, mesh->low, mesh->high, low, high);
        const Vector3 centre = (low + high) * 0.5f;
        Batch& batch = batch_for(static_cast<std::int32_t>(std::floor(centre.x / kChunkSize)),
                                 static_cast<std::int32_t>(std::floor(centre.z / kChunkSize)), mesh, material, layer,
                                 cast_shadows, low, high);
        batch.instances.push_back({model, glm::vec4(1.0f)});
        batch.bounds.emplace_back(low, high);
    };
    while (set.batched_renderers < renderers.size() && !over_budget()) {
        MeshRenderer* renderer = renderers[set.batched_renderers++].Get();
        if (renderer == nullptr || !renderer->enabled()) {
            continue;
        }
        if (GpuMesh* mesh = gpu_mesh(renderer->mesh)) {
            const std::vector<std::shared_ptr<Material>>& materials = renderer->sharedMaterials();
            add(mesh, materials.empty() ? nullptr : materials.front(), renderer->gameObject().Layer(),
                renderer->castShadows, renderer->transform().LocalToWorldMatrix());
        }
    }
    while (set.batched_instance_sets < instance_sets.size() && !over_budget()) {
        const MeshInstances* instances = instance_sets[set.batched_instance_sets].Get();
        GpuMesh* mesh = instances != nullptr && instances->enabled() ? gpu_mesh(instances->mesh) : nullptr;
        const std::size_t squares = mesh != nullptr ? instances->squares().size() : 0;
        // Sorted into squares as they were placed: each square joins its batch whole.
        for (; set.batched_squares < squares && !over_budget(); ++set.batched_squares) {
            const MeshInstances::Square& square = instances->squares()[set.batched_squares];
            Batch& batch = batch_for(square.x, square.z, mesh, instances->material, instances->gameObject().Layer(),
                                     instances->castShadows, square.low, square.high);
            for (const Matrix4& model : square.places) {
                batch.instances.push_back({model, glm::vec4(1.0f)});
            }
            batch.bounds.insert(batch.bounds.end(), square.bounds.begin(), square.bounds.end());
        }
        if (set.batched_squares < squares) {
            break;
        }
        set.batched_squares = 0;
        ++set.batched_instance_sets;
    }
    return set.batched_renderers == renderers.size() && set.batched_instance_sets == instance_sets.size();
}

void GlRenderer::Impl::UploadStatic(StaticSet& set) {
    // One buffer for all: thousands of small buffers cost more to make than their data does to copy. Batches already
    // in it stay where they are; new ones are copied in after them, so streaming scenery in uploads only itself.
    std::size_t added = 0;
    for (const Chunk& chunk : set.chunks) {
        for (const Batch& batch : chunk.batches) {
            if (!batch.sealed) {
                added += batch.instances.size();
            }
        }
    }
    if (set.buffer == 0) {
        glGenBuffers(1, &set.buffer);
    }
    if (set.uploaded + added > set.capacity) {
        // Grown by half at least, keeping what is in it: a few copies over a whole stream of additions.
        const std::size_t capacity = std::max(set.uploaded + added, set.capacity + set.capacity / 2);
        GLuint grown = 0;
        glGenBuffers(1, &grown);
        glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Instance)), nullptr,
                     GL_STATIC_DRAW);
        if (set.uploaded > 0) {
            glBindBuffer(GL_COPY_READ_BUFFER, set.buffer);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                                static_cast<GLsizeiptr>(set.uploaded * sizeof(Instance)));
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
        }
        glDeleteBuffers(1, &set.buffer);
        set.buffer = grown;
        set.capacity = capacity;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, set.buffer);
    for (Chunk& chunk : set.chunks) {
        for (Batch& batch : chunk.batches) {
            if (batch.sealed) {
                continue;
            }
            batch.first_instance = static_cast<GLint>(set.uploaded);
            batch.sealed = true;
            if (!batch.instances.empty()) {
                glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(set.uploaded * sizeof(Instance)),
                                static_cast<GLsizeiptr>(batch.instances.size() * sizeof(Instance)),
                                batch.instances.data());
                set.uploaded += batch.instances.size();
            }
        }
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

// Sorts the moving renderers into batches by mesh, material and layer. Batches and their index
// survive between calls, so a steady scene reuses the storage of its instance lists.
void GlRenderer::Impl::GatherMoving() {
    for (Batch& batch : moving) {
        batch.instances.clear();
        batch.bounds.clear();
    }
    for (const Ref<MeshRenderer>& ref : RenderWorld::Get().mesh_renderers) {
        MeshRenderer* renderer = ref.Get();
        if (renderer == nullptr || !renderer->enabled()) {
            continue;
        }
        GpuMesh* mesh = MeshFor(renderer->mesh);
        if (mesh == nullptr) {
            continue;
        }
        const std::shared_ptr<Material> material = renderer->sharedMaterial();
        const int layer = renderer->gameObject().Layer();
        auto [at, added] = moving_index.try_emplace({mesh, material.get(), layer}, moving.size());
        if (added) {
            Batch batch;
            batch.mesh = mesh;
            batch.layer = layer;
            moving.push_back(std::move(batch));
        }
        Batch& batch = moving[at->second];
        // The index key holds just the material's address. Sharing ownership here keeps the
        // material alive while the batch exists, so that address cannot pass to another material.
        batch.material = material;
        batch.cast_shadows = renderer->castShadows;
        const Matrix4& model = renderer->transform().LocalToWorldMatrix();
        Vector3 low;
        Vector3 high;
        TransformBox(model, mesh->low, mesh->high, low, high);
        batch.instances.push_back({model, glm::vec4(1.0f)});
        batch.bounds.emplace_back(low, high);
        // The first instance replaces the box left from the previous call, and later ones widen
        // it.
        batch.low = batch.bounds.size() == 1 ? low : glm::min(batch.low, low);
        batch.high = batch.bounds.size() == 1 ? high : glm::max(batch.high, high);
    }
    // Batches whose renderers are all gone are dropped, so a material that died is not kept alive.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < moving.size(); ++i) {
        if (!moving[i].instances.empty()) {
            // Kept batches slide forward over the empty ones: with the middle one of three empty,
            // the last moves from 2 to 1 and `kept` ends at 2. Moving a batch onto itself is
            // skipped, as that may empty its lists.
            if (kept != i) {
                moving[kept] = std::move(moving[i]);
            }
            ++kept;
        }
    }
    // Positions have shifted and some keys name dropped batches, so the index is built anew. When
    // no batch was dropped it is still right.
    if (kept != moving.size()) {
        moving.resize(kept);
        moving_index.clear();
        for (std::size_t i = 0; i < moving.size(); ++i) {
            moving_index[{moving[i].mesh, moving[i].material.get(), moving[i].layer}] = i;
        }
    }
}

void GlRenderer::Impl::ComputeLighting(const View& main_view) {
    Lighting& l = lighting;
    const RenderState& state = Engine::Current().Service<RenderState>();
    const int quality = QualitySettings::GetQualityLevel();
    WeatherSystem* weather = WeatherSystem::Active();
    Light* sun = nullptr;
    for (const Ref<Light>& light : RenderWorld::Get().lights) {
        if (light && light->enabled() && light->type == LightType::Directional) {
            sun = light.Get();
            break;
        }
    }
    const Vector3 sky = weather != nullptr ? weather->SkyColor() : Vector3(0.55f, 0.7f, 0.9f);
    l.sky = Color(sky.x, sky.y, sky.z, 1.0f);
    l.sun_dir = Vector3(0.3f, -0.8f, 0.5f);
    if (weather != nullptr) {
        l.sun_dir = weather->SunDirection();
    } else if (sun != nullptr) {
        l.sun_dir = sun->transform().Forward();
    }
    l.sun_dir = glm::normalize(l.sun_dir);
    const Color sun_color = sun != nullptr ? sun->color : Color::White();
    const float intensity = sun != nullptr ? sun->intensity : 1.0f;
    float daylight = 1.0f;
    if (weather != nullptr) {
        daylight = Mathf::Clamp01(weather->SunElevation() / 10.0f) * (1.0f - 0.6f * weather->profile().cloud_cover);
    }
    l.sun_color = Vector3(sun_color.r, sun_color.g, sun_color.b) * intensity * daylight;
    l.ambient = sky * 0.45f + Vector3(0.08f);
    ComputeSky(l, weather);
    // The camera's sun-shaft effect, once tied to the sun's glow, widens the halo around the sun.
    if (main_view.camera != nullptr) {
        if (const SunShafts* shafts = main_view.camera->gameObject().GetComponent<SunShafts>();
            shafts != nullptr && shafts->sunTransform) {
            l.sun_glow *= 1.0f + shafts->intensity;
        }
    }
    // A shorter draw distance pulls the fog in with it, so buildings fade out before they are cut off.
    const float fog_end = state.fog_start_distance + (state.fog_end_distance - state.fog_start_distance) *
                                                         QualitySettings::DrawDistanceScale(quality);
    l.fog = Vector3(state.fog_start_distance, fog_end, state.fog ? 1.0f : 0.0f);
    l.fog_color = weather != nullptr ? l.sky : state.fog_color;

    l.shadows = quality >= 3 && daylight > 0.0f && (weather == nullptr || weather->SunCastsShadows()) &&
                main_view.camera != nullptr;
    if (l.shadows) {
        const Vector3 forward = main_view.camera->transform().Forward();
        const Vector3 centre = main_view.position + forward * (kShadowExtent * 0.6f);
        const Vector3 eye = centre - l.sun_dir * 400.0f;
        const Matrix4 projection =
            glm::ortho(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1.0f, 800.0f);
        l.light_space = projection * ViewMatrix(eye, RotationTowards(l.sun_dir));
    }

    // The projectors nearest the main camera fill the pool; the rest are not drawn this frame.
    std::vector<std::pair<float, Projector*>> near;
    for (const Ref<Projector>& projector : RenderWorld::Get().projectors) {
        if (projector && projector->enabled()) {
            near.emplace_back(glm::length(projector->transform().Position() - main_view.position), projector.Get());
        }
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    l.projector_count = static_cast<int>(std::min<std::size_t>(near.size(), l.projectors.size()));
    for (int i = 0; i < l.projector_count; ++i) {
        const Projector& p = *near[static_cast<std::size_t>(i)].second;
        const float h = p.orthographicSize;
        const Matrix4 projection =
            p.orthographic
                ? glm::ortho(-h * p.aspectRatio, h * p.aspectRatio, -h, h, p.nearClipPlane, p.farClipPlane)
                : glm::perspective(p.fieldOfView * Mathf::kDeg2Rad, p.aspectRatio, p.nearClipPlane, p.farClipPlane);
        l.projectors[static_cast<std::size_t>(i)] =
            projection * ViewMatrix(p.transform().Position(), p.transform().Rotation());
        const Color c = p.material ? p.material->color() : Color::White();
        l.projector_colors[static_cast<std::size_t>(i)] = glm::vec4(c.r, c.g, c.b, c.a);
        const Matrix4 to_world = glm::inverse(l.projectors[static_cast<std::size_t>(i)]);
        Vector3 low(1e30f);
        Vector3 high(-1e30f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 ndc((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f,
                                1.0f);
            const glm::vec4 world = to_world * ndc;
            low = glm::min(low, Vector3(world) / world.w);
            high = glm::max(high, Vector3(world) / world.w);
        }
        l.projector_bounds[static_cast<std::size_t>(i)] = {low, high};
    }
}

void GlRenderer::Impl::RenderShadows() {
    const int quality = QualitySettings::GetQualityLevel();
    const int size = quality >= 4 ? 2048 : 1024;
    // The sun's view moves with the camera, so a map one frame old still fits where it is sampled with the view it
    // was drawn from; only moving casters lag a frame. A map that was not in use last frame is drawn afresh.
    const bool in_use = shadow_used != 0 && shadow_used + 1 == frame;
    shadow_used = frame;
    if (quality < 4 && in_use && shadow.width == size && frame - shadow_drawn < 2) {
        lighting.light_space = shadow_light_space;
        return;
    }
    shadow_drawn = frame;
    shadow_light_space = lighting.light_space;
    if (shadow.width != size) {
        glDeleteFramebuffers(1, &shadow.framebuffer);
        glDeleteTextures(1, &shadow.depth);
        shadow = {};
        shadow.width = size;
        shadow.height = size;
        glGenTextures(1, &shadow.depth);
        glBindTexture(GL_TEXTURE_2D, shadow.depth);
        // 16 bits resolve the sun's 800 m depth range to about a centimetre, finer than a texel's 9 cm, at half
        // the memory of 24 bits (which a software rasteriser keeps in 32).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depth, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    View light_view;
    light_view.view_proj = lighting.light_space;
    light_view.frustum = Frustum::FromMatrix(lighting.light_space);
    light_view.position = Vector3(0.0f);
    CollectVisible(light_view, true);
    DrawBatches(depth, depth, light_view, std::nullopt);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace rh
