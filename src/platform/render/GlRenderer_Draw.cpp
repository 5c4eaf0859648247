#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderLibrary.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace rh {

using namespace gl;

namespace {

constexpr float kNoDistanceLimit = 1e9f; // for passes that cull by the view volume only

// The instance attributes read `buffer` from instance `first` on (GL ES 3 has no base instance for draws).
void SetInstanceAttributes(GLuint buffer, GLint first = 0) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t start = static_cast<std::size_t>(first) * sizeof(Instance);
    for (int column = 0; column < 4; ++column) {
        glVertexAttribPointer(static_cast<GLuint>(4 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(start + offsetof(Instance, model) +
                                                      sizeof(glm::vec4) * static_cast<std::size_t>(column)));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(start + offsetof(Instance, color)));
}

} // namespace

void GlRenderer::Impl::CollectVisible(const View& view, bool shadow_pass) {
    visible_count = 0;
    order.clear();
    auto next = [this]() -> Draw& {
        if (visible_count == visible.size()) {
            visible.emplace_back();
        }
        Draw& draw = visible[visible_count++];
        draw.instances.clear();
        return draw;
    };
    const Camera* camera = view.camera;
    const int quality = QualitySettings::GetQualityLevel();
    // Texture cameras (maps, mirrors) keep their full reach; the preset trims only what the screen sees.
    const float draw_distance = camera != nullptr && camera->targetTexture.empty() && !shadow_pass
                                    ? QualitySettings::DrawDistanceScale(quality)
                                    : 1.0f;
    // Past the fog's end everything is the fog's colour; where that is also the colour the camera clears to, what
    // lies wholly beyond it cannot be seen at all.
    const Color& fog_color = lighting.fog_color;
    const bool fog_hides = camera != nullptr && !shadow_pass && camera->allowFog && camera->clearToSky &&
                           lighting.fog.z > 0.5f && fog_color.r == lighting.sky.r && fog_color.g == lighting.sky.g &&
                           fog_color.b == lighting.sky.b;
    const float fog_end = fog_hides ? lighting.fog.y : kNoDistanceLimit;
    auto layer_distance = [&](int layer) {
        if (camera == nullptr) {
            return kNoDistanceLimit;
        }
        if (!camera->DrawsLayer(layer)) {
            return -1.0f;
        }
        return std::min(camera->CullDistance(layer) * draw_distance, fog_end);
    };
    auto path_of = [&](const Batch& batch) {
        const Material* material = batch.material.get();
        if (shadow_pass || material == nullptr) {
            return quality < 2 ? LightingPath::VertexLit : LightingPath::Standard;
        }
        return ShaderLibrary::PathFor(material->shader, quality, material->color().a);
    };
    // The distance to the middle of a batch's box, not to its nearest point: a ground that spans the world is
    // then drawn after the buildings standing on it near the eye, so the pixels they hide are never shaded.
    auto distance_to = [&](const Vector3& low, const Vector3& high) {
        return glm::length((low + high) * 0.5f - view.position);
    };
    const float far_plane = camera != nullptr ? camera->farClipPlane : kNoDistanceLimit;
    for (const Chunk& chunk : statics.chunks) {
        if (CullBox(view, chunk.low, chunk.high, far_plane)) {
            stats->culled += static_cast<std::int64_t>(chunk.batches.size());
            continue;
        }
        for (const Batch& batch : chunk.batches) {
            const float distance = layer_distance(batch.layer);
            if ((shadow_pass && !batch.cast_shadows) || CullBox(view, batch.low, batch.high, distance)) {
                ++stats->culled;
                continue;
            }
            Draw& draw = next();
            draw.batch = &batch;
            draw.distance = distance_to(batch.low, batch.high);
            draw.path = path_of(batch);
            if (glm::length(FarthestCorner(view.position, batch.low, batch.high) - view.position) <= distance) {
                draw.buffer = statics.buffer;
                draw.first_instance = batch.first_instance;
                draw.count = static_cast<GLsizei>(batch.instances.size());
                continue;
            }
            // The batch reaches past its cull distance: only the instances within it go, through the stream
            // buffer. Far ones are small on the screen and so the dearest pixels to shade.
            draw.buffer = 0;
            for (std::size_t i = 0; i < batch.instances.size(); ++i) {
                if (CullBox(view, batch.bounds[i].first, batch.bounds[i].second, distance)) {
                    ++stats->culled;
                    continue;
                }
                draw.instances.push_back(batch.instances[i]);
            }
            draw.count = static_cast<GLsizei>(draw.instances.size());
            if (draw.count == 0) {
                --visible_count;
            }
        }
    }
    for (const Batch& batch : moving) {
        if (shadow_pass && !batch.cast_shadows) {
            continue;
        }
        const float distance = layer_distance(batch.layer);
        Draw* draw = nullptr;
        for (std::size_t i = 0; i < batch.instances.size(); ++i) {
            if (CullBox(view, batch.bounds[i].first, batch.bounds[i].second, distance)) {
                ++stats->culled;
                continue;
            }
            if (draw == nullptr) {
                draw = &next();
                draw->batch = &batch;
                draw->buffer = 0;
                draw->distance = kNoDistanceLimit;
                draw->path = path_of(batch);
            }
            draw->distance = std::min(draw->distance, distance_to(batch.bounds[i].first, batch.bounds[i].second));
            draw->instances.push_back(batch.instances[i]);
        }
        if (draw != nullptr) {
            draw->count = static_cast<GLsizei>(draw->instances.size());
        }
    }
}

void GlRenderer::Impl::SortVisible() {
    // Near to far: the software rasteriser then skips shading most hidden pixels by the early depth test.
    order.resize(visible_count);
    // Indices are sorted instead of the entries, which stay in place with their instance lists.
    // Distances of 30, 10 and 20 give the order 1, 2, 0.
    for (std::size_t i = 0; i < visible_count; ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [this](std::size_t a, std::size_t b) { return visible[a].distance < visible[b].distance; });
}

void GlRenderer::Impl::SetCommonUniforms(const Program& program, const View& view, bool shadows) {
    glUseProgram(program.id);
    const Lighting& l = lighting;
    glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, glm::value_ptr(view.view_proj));
    glUniformMatrix4fv(program.light_space, 1, GL_FALSE, glm::value_ptr(l.light_space));
    glUniform3fv(program.sun_dir, 1, glm::value_ptr(l.sun_dir));
    glUniform3fv(program.sun_color, 1, glm::value_ptr(l.sun_color));
    glUniform3fv(program.ambient, 1, glm::value_ptr(l.ambient));
    glUniform3fv(program.camera_pos, 1, glm::value_ptr(view.position));
    glUniform4f(program.fog_color, l.fog_color.r, l.fog_color.g, l.fog_color.b, 1.0f);
    const bool fog = view.camera == nullptr || view.camera->allowFog;
    const Vector3 fog_range = fog ? l.fog : Vector3(0.0f);
    glUniform3fv(program.fog, 1, glm::value_ptr(fog_range));
    glUniform3fv(program.weather, 1, glm::value_ptr(l.weather));
    glUniform1i(program.texture, 0);
    glUniform1i(program.shadow_map, 1);
    // 1: one filtered tap; 2: the softer four-tap edge of the best preset.
    glUniform1i(program.shadow_on, shadows ? (QualitySettings::GetQualityLevel() >= 4 ? 2 : 1) : 0);
    glUniform1i(program.projector_count, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow.depth : 0);
    glActiveTexture(GL_TEXTURE0);
}

// Collects the projectors whose world boxes overlap the given box as a bit mask and uploads just
// those, packed to the front. If projectors 0 and 2 touch, the mask is 1 + 4 = 5, the count is 2
// and entry 1 holds projector 2. `current` is the mask this program was last given, and an equal
// one returns before any OpenGL call.
void GlRenderer::Impl::SetProjectors(const Program& program, const Vector3& low, const Vector3& high,
                                     unsigned& current) {
    unsigned touching = 0;
    for (int i = 0; i < lighting.projector_count; ++i) {
        const auto& [p_low, p_high] = lighting.projector_bounds[static_cast<std::size_t>(i)];
        if (glm::all(glm::lessThanEqual(p_low, high)) && glm::all(glm::lessThanEqual(low, p_high))) {
            touching |= 1u << i;
        }
    }
    if (touching == current) {
        return;
    }
    current = touching;
    // These arrays hold four, so projector_count must not exceed that; ComputeLighting caps it at
    // the size of lighting.projectors.
    std::array<Matrix4, 4> matrices{};
    std::array<glm::vec4, 4> colors{};
    int count = 0;
    for (int i = 0; i < lighting.projector_count; ++i) {
        if ((touching & (1u << i)) != 0) {
            matrices[static_cast<std::size_t>(count)] = lighting.projectors[static_cast<std::size_t>(i)];
            colors[static_cast<std::size_t>(count)] = lighting.projector_colors[static_cast<std::size_t>(i)];
            ++count;
        }
    }
    glUniform1i(program.projector_count, count);
    if (count > 0) {
        glUniformMatrix4fv(program.projectors, count, GL_FALSE, glm::value_ptr(matrices[0]));
        glUniform4fv(program.projector_colors, count, glm::value_ptr(colors[0]));
    }
}

GLuint GlRenderer::Impl::MainTexture(const Material* material) {
    return material != nullptr ? TextureFor(material->main_texture) : 0;
}

// Needs `program` in use, as glUniform acts on the current program. Without a texture, `white` is
// bound so that the one from the previous draw does not stay in place. The repeat count scales u
// and leaves v alone.
void GlRenderer::Impl::BindMaterial(const Program& program, const Material* material) {
    const Color tint = material != nullptr ? material->color() : Color::White();
    glUniform4f(program.tint, tint.r, tint.g, tint.b, tint.a);
    const GLuint texture = MainTexture(material);
    glUniform1i(program.has_texture, texture != 0 ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white);
    const float repeat =
        material != nullptr && material->HasFloat("_RepeatCount") ? material->GetFloat("_RepeatCount") : 1.0f;
    glUniform2f(program.uv_scale, repeat, 1.0f);
}

void GlRenderer::Impl::DrawBatches(const Program& textured, const Program& plain, const View& view,
                                   std::optional<LightingPath> path) {
    // Only the screen's view gets the sun's shadows: the map covers only the main camera's surroundings.
    const bool shadows = path == LightingPath::Standard && lighting.shadows && view.camera != nullptr &&
                         view.camera->targetTexture.empty();
    const bool transparent = path == LightingPath::Transparent;
    bool started = false;
    // Per variant: set up yet, and the projectors it was last handed. Draws stay nearest first, so the program
    // may change between them.
    std::array<bool, 2> ready{false, false};
    std::array<unsigned, 2> projectors_set{0, 0};
    const Program* current = nullptr;
    GLuint bound_vao = 0;
    for (std::size_t i = 0; i < visible_count; ++i) {
        // See-through draws go farthest first, so each blends over what lies behind it.
        const std::size_t slot = transparent ? visible_count - 1 - i : i;
        const Draw& draw = visible[order.size() == visible_count ? order[slot] : slot];
        if (path && draw.path != *path) {
            continue;
        }
        if (!started) {
            if (transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            started = true;
        }
        const std::size_t variant = MainTexture(draw.batch->material.get()) != 0 ? 0 : 1;
        const Program& program = variant == 0 ? textured : plain;
        if (current != &program) {
            // Set up only for variants that have something to draw, so a frame pays for the programs it uses.
            if (ready[variant]) {
                glUseProgram(program.id);
            } else {
                SetCommonUniforms(program, view, shadows);
                ready[variant] = true;
            }
            current = &program;
        }
        const Batch& batch = *draw.batch;
        BindMaterial(program, batch.material.get());
        if (program.projectors >= 0) {
            SetProjectors(program, batch.low, batch.high, projectors_set[variant]);
        }
        if (batch.mesh->vao != bound_vao) {
            glBindVertexArray(batch.mesh->vao);
            bound_vao = batch.mesh->vao;
        }
        if (draw.buffer != 0) {
            SetInstanceAttributes(draw.buffer, draw.first_instance);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, stream);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(draw.instances.size() * sizeof(Instance)),
                         draw.instances.data(), GL_STREAM_DRAW);
            SetInstanceAttributes(stream);
        }
        const void* first_index = reinterpret_cast<const void*>(batch.mesh->index_offset);
        if (base_vertex_draws) {
            glDrawElementsInstancedBaseVertex(GL_TRIANGLES, batch.mesh->index_count, batch.mesh->index_type,
                                              first_index, draw.count, batch.mesh->base_vertex);
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->index_count, batch.mesh->index_type, first_index,
                                    draw.count);
        }
        ++stats->draw_calls;
        stats->instances += draw.count;
        stats->triangles += static_cast<std::int64_t>(batch.mesh->index_count / 3) * draw.count;
    }
    glBindVertexArray(0);
    if (transparent && started) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

} // namespace rh
