/*
 * Draws a view's blended extras, which are camera-facing lines, flat ribbons and particles, and
 * keeps the off-screen targets that are looked up by name. DrawOverlays turns the objects into
 * world-space triangles on the CPU, with AppendRibbon building the strips, and DrawStrip streams
 * them through one buffer with the unlit program. DrawStrip relies on the program, vertex array
 * and blend state that DrawOverlays has set, and DrawOverlays resets that state at its end.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace rh {

using namespace gl;

namespace {

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

bool Drawn(const Camera* camera, const Component& component) {
    return camera == nullptr || camera->DrawsLayer(component.gameObject().Layer());
}

// A strip of quads along `points`, `side_of(i, tangent)` giving the half-width offset at point i; u runs 0..1 along
// the whole length so "_RepeatCount" sets how many times the texture repeats.
void AppendRibbon(std::vector<Vertex2>& out, const std::vector<Vector3>& points, const Color& from, const Color& to,
                  const std::function<Vector3(std::size_t, const Vector3&)>& side_of) {
    // A single point has no direction to widen across; the list stays empty and DrawStrip skips
    // it.
    if (points.size() < 2) {
        return;
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += glm::length(points[i] - points[i - 1]);
    }
    // Keeps the division by `total` defined when all points coincide.
    total = std::max(total, 1e-4f);
    float along = 0.0f;
    std::vector<Vertex2> column;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            along += glm::length(points[i] - points[i - 1]);
        }
        // The direction runs from the previous point to the next, which smooths the corners; at
        // the ends the index is clamped, so the one adjoining segment decides. Coinciding
        // neighbours fall back to z, since normalising a zero vector gives no usable direction.
        const Vector3 ahead = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        const Vector3 tangent = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : Vector3(0, 0, 1);
        const Vector3 side = side_of(i, tangent);
        const float t = along / total;
        const glm::vec4 color = ToVec(Color::Lerp(from, to, t));
        column.push_back({points[i] - side, color, Vector2(t, 0.0f)});
        column.push_back({points[i] + side, color, Vector2(t, 1.0f)});
    }
    // Each point left two vertices in `column`, so a segment uses four, split along the diagonal
    // from a to d. Three points give 6 column vertices and 2 * 6 = 12 output vertices.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vertex2& a = column[i * 2];
        const Vertex2& b = column[i * 2 + 1];
        const Vertex2& c = column[i * 2 + 2];
        const Vertex2& d = column[i * 2 + 3];
        out.insert(out.end(), {a, b, d, a, d, c});
    }
}

} // namespace

// Builds the target at first use and again when its size changes. Sizes are raised to at least 1,
// as a framebuffer with an empty attachment is incomplete. With an unchanged size nothing is bound
// here, so callers bind the framebuffer themselves.
Target& GlRenderer::Impl::TargetFor(const std::string& id, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    Target& target = targets[id];
    if (target.width != width || target.height != height) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
        target = {};
        target.width = width;
        target.height = height;
        glGenFramebuffers(1, &target.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        target.color = AttachColorTexture(width, height);
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        // TextureFor may have remembered 0 for this name before the target existed; dropping the
        // entry makes it look among the targets again.
        textures.erase(id);
    }
    return target;
}

void GlRenderer::Impl::DrawStrip(const std::vector<Vertex2>& vertices, const Material* material, bool round_points) {
    if (vertices.empty()) {
        return;
    }
    BindMaterial(unlit, material);
    // Set on each call, since the uniform would otherwise keep the value of the previous strip.
    glUniform1i(unlit.round, round_points ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex2)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats->draw_calls;
    stats->triangles += static_cast<std::int64_t>(vertices.size() / 3);
}

void GlRenderer::Impl::DrawOverlays(const View& view) {
    RenderWorld& world = RenderWorld::Get();
    // Returns before any OpenGL state is touched when there is nothing to draw.
    if (world.line_renderers.empty() && world.polylines.empty() && world.particle_systems.empty()) {
        return;
    }
    SetCommonUniforms(unlit, view, false);
    glBindVertexArray(overlay_vao);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Ribbons and particle quads are single sheets whose winding depends on the view, so culling
    // could drop them.
    glDisable(GL_CULL_FACE);
    std::vector<Vertex2> vertices;
    for (const Ref<LineRenderer>& ref : world.line_renderers) {
        LineRenderer* line = ref.Get();
        if (line == nullptr || !line->enabled() || !Drawn(view.camera, *line)) {
            continue;
        }
        std::vector<Vector3> points = line->WorldPositions();
        // Repeating the first point closes the loop: 4 points become 5, and colour and width also
        // run along the closing segment.
        if (line->loop && !points.empty()) {
            points.push_back(points.front());
        }
        const std::size_t last = points.size() > 1 ? points.size() - 1 : 1;
        vertices.clear();
        AppendRibbon(vertices, points, line->start_color, line->end_color, [&](std::size_t i, const Vector3& tangent) {
            // Turned towards the camera about the line's own direction.
            Vector3 side = glm::cross(tangent, view.position - points[i]);
            side = glm::length(side) > 1e-6f ? glm::normalize(side) : view.right;
            // Width goes by point index, while AppendRibbon blends colour by length. With 5 points
            // and widths 2 to 4, point 2 has t = 0.5 and width 3, an offset of 1.5 to each side.
            const float t = static_cast<float>(i) / static_cast<float>(last);
            return side * (line->start_width + (line->end_width - line->start_width) * t) * 0.5f;
        });
        DrawStrip(vertices, line->material.get(), false);
    }
    for (const Ref<Polyline>& ref : world.polylines) {
        Polyline* polyline = ref.Get();
        if (polyline == nullptr || !polyline->enabled() || !Drawn(view.camera, *polyline)) {
            continue;
        }
        vertices.clear();
        AppendRibbon(vertices, polyline->points, polyline->color, polyline->color,
                     [&](std::size_t, const Vector3& tangent) {
                         // Crossing with the world's up keeps the width level whatever the camera
                         // does. A vertical stretch has no such side and takes x.
                         Vector3 side = glm::cross(Vector3(0, 1, 0), tangent);
                         side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vector3(1, 0, 0);
                         return side * polyline->width * 0.5f;
                     });
        DrawStrip(vertices, polyline->material.get(), false);
    }
    vertices.clear();
    for (const Ref<ParticleSystem>& ref : world.particle_systems) {
        ParticleSystem* system = ref.Get();
        if (system == nullptr || !system->enabled() || !Drawn(view.camera, *system)) {
            continue;
        }
        for (const ParticleSystem::Particle& p : system->particles()) {
            // The share of life left fades the alpha: age 3 of a lifetime of 4 leaves 0.25. A
            // lifetime of zero counts as full, which avoids the division, and the clamp catches
            // particles older than their lifetime.
            const float life = p.lifetime > 0.0f ? 1.0f - p.age / p.lifetime : 1.0f;
            Color c = system->start_color;
            c.a *= Mathf::Clamp01(life);
            const glm::vec4 color = ToVec(c);
            const Vector3 r = view.right * p.size * 0.5f;
            const Vector3 u = view.up * p.size * 0.5f;
            const Vertex2 a{p.position - r - u, color, {0, 0}};
            const Vertex2 b{p.position + r - u, color, {1, 0}};
            const Vertex2 c2{p.position + r + u, color, {1, 1}};
            const Vertex2 d{p.position - r + u, color, {0, 1}};
            vertices.insert(vertices.end(), {a, b, c2, a, c2, d});
        }
    }
    // The particles of all systems go out in one unsorted draw, so depth writes are off; a near
    // one would otherwise hide those drawn after it.
    glDepthMask(GL_FALSE);
    DrawStrip(vertices, nullptr, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

} // namespace rh
