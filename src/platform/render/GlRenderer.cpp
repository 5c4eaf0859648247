/*
 * Draws a frame with OpenGL from the registered cameras and offers helpers to read back, save and
 * upload pictures. Render brings the shared geometry up to date, computes lighting and shadows
 * once, then calls DrawCamera for each texture camera that is due and for each screen camera.
 * Screen cameras may draw into a smaller offscreen target, which Upscale then stretches over the
 * window. GL names, caches and the frame counter live in Impl, while the statistics live in the
 * renderer and Impl points to them. The GL calls act on the current context, so the same one must
 * be current from construction to destruction.
 */
#include "platform/render/GlRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/weather/WeatherSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace rh {

using namespace gl;

// Builds the per-draw snapshot that culling and drawing work from: position, axes, combined matrix
// and frustum. It keeps a raw pointer to the camera, so a View must not outlive it. A height of
// zero falls back to an aspect of 1 instead of dividing by zero.
View MakeView(const Camera& camera, int width, int height) {
    View view;
    const Transform& transform = camera.transform();
    const Quaternion rotation = transform.Rotation();
    view.position = transform.Position();
    view.right = rotation * Vector3(1, 0, 0);
    view.up = rotation * Vector3(0, 1, 0);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    Matrix4 projection;
    if (camera.orthographic) {
        // orthographicSize is half the height, and the width follows from the aspect. A size of 5
        // on a 200 by 100 target gives an aspect of 2, so the view spans -10 to 10 across and -5
        // to 5 up.
        const float h = camera.orthographicSize;
        projection = glm::ortho(-h * aspect, h * aspect, -h, h, camera.nearClipPlane, camera.farClipPlane);
    } else {
        projection =
            glm::perspective(camera.fieldOfView * Mathf::kDeg2Rad, aspect, camera.nearClipPlane, camera.farClipPlane);
    }
    // The order matters: the view matrix applies first, then the projection. Frustum::FromMatrix
    // expects this same product, so its planes come out in world space and can be tested against
    // world boxes.
    view.view_proj = projection * ViewMatrix(view.position, rotation);
    view.frustum = Frustum::FromMatrix(view.view_proj);
    view.camera = &camera;
    return view;
}

// Frees what MakeTarget creates, where depth is a texture and not a renderbuffer. Resetting the
// struct also clears the stored size and the dead names, so a later size comparison or second
// delete does not work from stale values.
void DeleteTarget(Target& target) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.color);
    glDeleteTextures(1, &target.depth);
    target = {};
}

// With colour, this is an ordinary offscreen picture with depth; without it, a depth-only target
// for shadow lookups. It leaves framebuffer 0 bound, so a caller must bind the target itself
// before drawing.
Target MakeTarget(int width, int height, bool with_color) {
    Target target;
    target.width = width;
    target.height = height;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (with_color) {
        // AttachColorTexture attaches to whichever framebuffer is bound, so this has to come after
        // the bind above.
        target.color = AttachColorTexture(width, height);
    }
    glGenTextures(1, &target.depth);
    glBindTexture(GL_TEXTURE_2D, target.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!with_color) {
        // With compare mode on, a shadow sampler returns the result of testing a reference depth
        // against the stored one (lit when it is less or equal) instead of the raw depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        // There is no colour attachment, so drawing and reading of colour are switched off; older
        // GL versions otherwise treat the framebuffer as incomplete. The plural glDrawBuffers is
        // used because GLES has no glDrawBuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

namespace {

// Copies a framebuffer into tightly packed RGBA bytes, four per pixel. glReadPixels returns the
// bottom row first, and the image keeps that order; WritePng turns it over. The call waits until
// the GPU has finished the drawing it reads.
MeshLibrary::Image ReadFramebuffer(GLuint framebuffer, int width, int height) {
    MeshLibrary::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

} // namespace

// Caches the uniform locations after linking, and must run again if the program is ever relinked.
// A uniform the program lacks yields -1, which the glUniform calls silently ignore, so one struct
// can serve programs that use different subsets.
void gl::Program::Lookup() {
    view_proj = glGetUniformLocation(id, "u_view_proj");
    light_space = glGetUniformLocation(id, "u_light_space");
    sun_dir = glGetUniformLocation(id, "u_sun_dir");
    sun_color = glGetUniformLocation(id, "u_sun_color");
    ambient = glGetUniformLocation(id, "u_ambient");
    uv_scale = glGetUniformLocation(id, "u_uv_scale");
    tint = glGetUniformLocation(id, "u_tint");
    texture = glGetUniformLocation(id, "u_texture");
    has_texture = glGetUniformLocation(id, "u_has_texture");
    camera_pos = glGetUniformLocation(id, "u_camera_pos");
    fog_color = glGetUniformLocation(id, "u_fog_color");
    fog = glGetUniformLocation(id, "u_fog");
    shadow_on = glGetUniformLocation(id, "u_shadow_on");
    shadow_map = glGetUniformLocation(id, "u_shadow_map");
    projector_count = glGetUniformLocation(id, "u_projector_count");
    projectors = glGetUniformLocation(id, "u_projectors");
    projector_colors = glGetUniformLocation(id, "u_projector_colors");
    round = glGetUniformLocation(id, "u_round");
    weather = glGetUniformLocation(id, "u_weather");
}

// Inverts a camera's position and rotation directly, ignoring scale. The world looks along +z
// while GL view space looks along -z, hence the negated forward row. With no rotation and the
// camera at (0, 0, -10), the origin lands at view z = -10, ten units ahead.
Matrix4 ViewMatrix(const Vector3& position, const Quaternion& rotation) {
    const Vector3 right = rotation * Vector3(1, 0, 0);
    const Vector3 up = rotation * Vector3(0, 1, 0);
    const Vector3 forward = rotation * Vector3(0, 0, 1);
    Matrix4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        // glm indexes by column first, so view[i][0] fills the first row: the axes become the
        // rows, which is the transpose and therefore the inverse of the rotation.
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = -forward[i];
    }
    view[3][0] = -glm::dot(right, position);
    view[3][1] = -glm::dot(up, position);
    view[3][2] = glm::dot(forward, position);
    return view;
}

// Picks, per axis, the side of the box across the middle from the point. With low 0, high 10 and
// from 1, the middle is 5 and 1 < 5 selects 10; from 7 selects 0. A point exactly on the middle
// takes low, which is equally far.
Vector3 FarthestCorner(const Vector3& from, const Vector3& low, const Vector3& high) {
    return glm::mix(low, high, glm::vec3(glm::lessThan(from, (low + high) * 0.5f)));
}

// Returns true when the box can be skipped. The distance is taken to the nearest point of the box,
// not its centre, so a large box reaching close to the camera stays. With the camera inside the
// box that distance is 0.
bool CullBox(const View& view, const Vector3& low, const Vector3& high, float cull_distance) {
    const Vector3 nearest = glm::clamp(view.position, low, high);
    if (glm::length(nearest - view.position) > cull_distance) {
        return true;
    }
    return !view.frustum.IntersectsBox(low, high);
}

GlRenderer::GlRenderer(bool gles) : impl_(std::make_unique<Impl>()) {
    impl_->gles = gles;
    // epoxy reports the version as ten times major plus minor, so 32 means 3.2, the version in
    // which base-vertex draws became core in both desktop GL and GLES.
    impl_->base_vertex_draws = epoxy_gl_version() >= 32;
    // Impl holds a pointer into this object, so the renderer must stay at one address for as long
    // as Impl is used.
    impl_->stats = &stats_;
    const auto programs = impl_->Programs();
    const auto& sources = ShaderSources();
    // Programs and sources are paired purely by position, so both lists must keep the same order.
    // A failed compile leaves the constructor at once with the reason in error_, and none of the
    // buffers below are created.
    for (std::size_t i = 0; i < sources.size() && i < programs.size(); ++i) {
        programs[i]->id = CompileProgram(sources[i], gles, error_);
        if (programs[i]->id == 0) {
            return;
        }
        programs[i]->Lookup();
    }
    glGenBuffers(1, &impl_->stream);
    glGenVertexArrays(1, &impl_->empty_vao);
    glGenVertexArrays(1, &impl_->overlay_vao);
    glGenBuffers(1, &impl_->overlay_vbo);
    // The vertex array remembers the buffer bound at each glVertexAttribPointer call, so the
    // overlay buffer has to be bound before the attributes are described. Attribute 1 stays
    // disabled here and reads a constant value in any shader that declares it.
    glBindVertexArray(impl_->overlay_vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->overlay_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex2),
                          reinterpret_cast<void*>(offsetof(Vertex2, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2), reinterpret_cast<void*>(offsetof(Vertex2, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2), reinterpret_cast<void*>(offsetof(Vertex2, uv)));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl_->white);
    glBindTexture(GL_TEXTURE_2D, impl_->white);
    // A 1 by 1 texture is a complete mip chain on its own, so it can be sampled with the default
    // minifying filter, which would make a larger texture without mip levels incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

GlRenderer::~GlRenderer() {
    for (auto& [name, mesh] : impl_->meshes) {
        if (mesh.vertices != 0) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vertices);
            glDeleteBuffers(1, &mesh.indices);
        }
    }
    for (gl::MeshArena& arena : impl_->arenas) {
        glDeleteVertexArrays(1, &arena.vao);
        glDeleteBuffers(1, &arena.vertices);
        glDeleteBuffers(1, &arena.indices);
    }
    for (auto& [name, texture] : impl_->textures) {
        glDeleteTextures(1, &texture);
    }
    for (GLuint picture : impl_->pictures) {
        glDeleteTextures(1, &picture);
    }
    for (auto& [id, target] : impl_->targets) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    glDeleteBuffers(1, &impl_->statics.buffer);
    if (impl_->prepared != nullptr) {
        glDeleteBuffers(1, &impl_->prepared->set.buffer);
    }
    DeleteTarget(impl_->scaled);
    DeleteTarget(impl_->shadow);
    glDeleteBuffers(1, &impl_->stream);
    glDeleteBuffers(1, &impl_->overlay_vbo);
    glDeleteVertexArrays(1, &impl_->overlay_vao);
    glDeleteTextures(1, &impl_->white);
    glDeleteVertexArrays(1, &impl_->empty_vao);
    for (Program* program : impl_->Programs()) {
        glDeleteProgram(program->id);
    }
    glDeleteProgram(impl_->sky_programs.sky);
    glDeleteProgram(impl_->sky_programs.sky_clouds);
    glDeleteProgram(impl_->sky_programs.sky_vertex);
    glDeleteProgram(impl_->sky_programs.precipitation);
}

void GlRenderer::SetOutputSize(int width, int height) {
    // A window can report a size of zero, for example when minimised. Clamping to 1 keeps the
    // aspect ratio and the render target sizes valid.
    impl_->output_width = std::max(width, 1);
    impl_->output_height = std::max(height, 1);
}

void GlRenderer::Finish() const {
    glFinish();
}

// Returns 0, which GL never gives to a texture, when no target with this id has been made yet.
std::uint64_t GlRenderer::TargetTexture(const std::string& id) const {
    const auto found = impl_->targets.find(id);
    return found == impl_->targets.end() ? 0 : found->second.color;
}

MeshLibrary::Image GlRenderer::ReadOutput() const {
    return ReadFramebuffer(0, impl_->output_width, impl_->output_height);
}

MeshLibrary::Image GlRenderer::ReadTarget(const std::string& id) const {
    const auto found = impl_->targets.find(id);
    if (found == impl_->targets.end()) {
        return {};
    }
    return ReadFramebuffer(found->second.framebuffer, found->second.width, found->second.height);
}

// Reads false when the renderer is not ok or no mesh library is registered, so a loop waiting on
// it does not hang in those cases.
bool GlRenderer::CatchingUp() const {
    const MeshLibrary* library = Engine::Current().FindService<MeshLibrary>();
    return ok() && library != nullptr && library->HasAddedMeshes();
}

void GlRenderer::Render() {
    // Assigned in place because Impl keeps a pointer to this struct. It comes before the ok check,
    // so a renderer that cannot draw reports empty statistics.
    stats_ = {};
    if (!ok()) {
        return;
    }
    Impl& impl = *impl_;
    // TargetDue measures gaps between frames with this counter, so it has to advance exactly once
    // per drawn frame and before any camera is looked at.
    ++impl.frame;
    std::vector<Camera*> cameras;
    for (const Ref<Camera>& camera : RenderWorld::Get().cameras) {
        if (camera && camera->enabled()) {
            cameras.push_back(camera.Get());
        }
    }
    // Texture cameras first (their pictures are shown in this frame's HUD), then the screen ones by depth.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool a_target = !a->targetTexture.empty();
        const bool b_target = !b->targetTexture.empty();
        if (a_target != b_target) {
            return a_target;
        }
        // The sort is stable, so cameras with equal depth keep their registration order and do not
        // swap places between frames.
        return a->depth < b->depth;
    });

    impl.UploadAhead();
    impl.RebuildStatic();
    impl.GatherMoving();
    Camera* main = Camera::main();
    if (main == nullptr && !cameras.empty()) {
        // After the sort, the last entry is the screen camera with the greatest depth, or a
        // texture camera when no screen camera is enabled.
        main = cameras.back();
    }
    if (main != nullptr) {
        // Lighting must be ready before the shadow pass, which depends on its shadows flag, and
        // before the clears below, which use its sky colour. With no camera at all, the previous
        // frame's lighting stays in place.
        impl.ComputeLighting(MakeView(*main, impl.output_width, impl.output_height));
    }
    if (impl.lighting.shadows) {
        const CostScope cost("drawing the shadow map");
        impl.RenderShadows();
    }

    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    const float scale = QualitySettings::SceneScale(impl.output_width, impl.output_height);
    const bool scaled = scale < 0.99f;
    // The cast drops fractions: 1366 by 768 at a scale of 0.5 becomes 683 by 384. The lower limit
    // of 1 keeps a tiny window from asking for an empty texture.
    const int scene_width = std::max(1, static_cast<int>(static_cast<float>(impl.output_width) * scale));
    const int scene_height = std::max(1, static_cast<int>(static_cast<float>(impl.output_height) * scale));
    // The target is rebuilt only when its size changes, and is kept while scaling is off, so
    // switching back at the same size costs no allocation.
    if (scaled && (impl.scaled.width != scene_width || impl.scaled.height != scene_height)) {
        DeleteTarget(impl.scaled);
        impl.scaled = MakeTarget(scene_width, scene_height, true);
    }
    // A target texture we are about to draw into must not stay bound for sampling from the last frame's HUD:
    // drawing into a bound texture is a feedback loop, which GL leaves undefined.
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    bool screen_cleared = false;
    for (Camera* camera : cameras) {
        if (!camera->targetTexture.empty()) {
            // A camera that is not due leaves its texture untouched, so the last picture and the
            // handle published for it remain in use.
            if (!impl.TargetDue(*camera)) {
                continue;
            }
            const CostScope cost("drawing texture cameras");
            Target& target = impl.TargetFor(camera->targetTexture, camera->targetWidth, camera->targetHeight);
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glViewport(0, 0, target.width, target.height);
            const Color clear = camera->clearToSky ? impl.lighting.sky : camera->backgroundColor;
            glClearColor(clear.r, clear.g, clear.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawCamera(*camera, target.width, target.height);
            RenderWorld::Get().SetTargetHandle(camera->targetTexture, target.color);
            continue;
        }
        const CostScope cost("drawing screen cameras");
        glBindFramebuffer(GL_FRAMEBUFFER, scaled ? impl.scaled.framebuffer : 0);
        glViewport(0, 0, scene_width, scene_height);
        // The first screen camera clears colour and depth. Later ones clear depth only, so they
        // paint over the earlier picture without being hidden by its geometry.
        if (!screen_cleared) {
            const Color clear = camera->clearToSky ? impl.lighting.sky : camera->backgroundColor;
            glClearColor(clear.r, clear.g, clear.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            screen_cleared = true;
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawCamera(*camera, scene_width, scene_height);
    }
    // With no screen camera, the window is cleared to black, since the contents of a back buffer
    // after a swap are undefined.
    if (!screen_cleared) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, impl.output_width, impl.output_height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (scaled) {
        const CostScope cost("upscaling");
        impl.Upscale();
    }
    stats_.scene_width = scaled ? scene_width : impl.output_width;
    stats_.scene_height = scaled ? scene_height : impl.output_height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, impl.output_width, impl.output_height);
    // The HUD draws next with its own state; leave it the GL defaults it expects.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Draws one camera into the framebuffer and viewport the caller has already bound and cleared.
// Width and height only set the aspect here, so they must match that viewport.
void GlRenderer::DrawCamera(Camera& camera, int width, int height) {
    Impl& impl = *impl_;
    ++stats_.cameras;
    const View view = MakeView(camera, width, height);
    impl.CollectVisible(view, false);
    impl.SortVisible();
    // One program per lighting path, each set up once; see-through materials go over the lines and particles.
    impl.DrawBatches(impl.lit, impl.lit_plain, view, LightingPath::Standard);
    impl.DrawBatches(impl.lit, impl.lit_plain, view, LightingPath::Diffuse);
    impl.DrawBatches(impl.vertex_lit, impl.vertex_lit_plain, view, LightingPath::VertexLit);
    impl.DrawBatches(impl.unlit_mesh, impl.unlit_mesh_plain, view, LightingPath::Unlit);
    impl.DrawSky(view);
    impl.DrawOverlays(view);
    impl.DrawPrecipitation(view);
    // Transparent surfaces blend with what is already in the picture, so this pass must stay last.
    // It reuses the vertex-lit programs.
    impl.DrawBatches(impl.vertex_lit, impl.vertex_lit_plain, view, LightingPath::Transparent);
}

// Stretches the scaled scene over the window with a single triangle. No vertex buffer is involved,
// but a core profile refuses to draw without a vertex array bound, hence the empty one.
void GlRenderer::Impl::Upscale() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, output_width, output_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(upscale.id);
    glUniform1i(upscale.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaled.color);
    // A software rasteriser's blit or filtered stretch of the whole screen costs as much as the pixels the smaller
    // scene saved; the fast presets take the nearest pixel, which costs a third of that.
    const GLint filter = QualitySettings::GetQualityLevel() <= 1 ? GL_NEAREST : GL_LINEAR;
    // Set on every call because the quality level can change while the texture lives on, and a
    // newly made target starts out linear.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Decides whether a texture camera redraws this frame, and records that it was seen. It must be
// asked every frame for each enabled one, as a missed frame counts as having been off. Two cameras
// sharing a texture replace each other in the record, so both redraw each frame.
bool GlRenderer::Impl::TargetDue(const Camera& camera) {
    TargetRefresh& refresh = refreshes[camera.targetTexture];
    const Target* target = nullptr;
    if (const auto found = targets.find(camera.targetTexture); found != targets.end()) {
        target = &found->second;
    }
    // A new camera on the texture, one that skipped a frame (it was off), or a new size all need a fresh picture.
    const bool fresh = refresh.camera != &camera || refresh.seen_frame + 1 != frame || target == nullptr ||
                       target->width != std::max(camera.targetWidth, 1) ||
                       target->height != std::max(camera.targetHeight, 1);
    refresh.camera = &camera;
    // Updated even when the answer is no; otherwise the next frame would look like a gap and force
    // a redraw.
    refresh.seen_frame = frame;
    // With an interval of 3 and a draw at frame 10, frames 11 and 12 give 1 and 2 and are skipped,
    // and frame 13 gives 3 and draws. An interval of 0 or less acts as 1.
    if (!fresh && frame - refresh.drawn_frame < static_cast<std::uint64_t>(std::max(camera.targetRefreshInterval, 1))) {
        return false;
    }
    refresh.drawn_frame = frame;
    return true;
}

// Returns an empty string on success and a message otherwise. The image is expected bottom row
// first, as ReadFramebuffer delivers it.
std::string WritePng(const MeshLibrary::Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        return "nothing was rendered to write to " + path;
    }
    // The flip flag is global to stb_image_write, so it is put back afterwards; other image writes
    // in the process would otherwise come out upside down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
    stbi_flip_vertically_on_write(0);
    return ok != 0 ? std::string() : "cannot write the screenshot " + path;
}

// Makes a texture from top-row-first RGBA bytes and returns its handle, or 0 when a dimension is
// not positive or the byte count does not match exactly. The renderer owns the texture until
// ReleasePicture or its own destruction.
std::uint64_t GlRenderer::UploadPicture(int width, int height, std::span<const std::uint8_t> rgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (width <= 0 || height <= 0 || rgba.size() != row * static_cast<std::size_t>(height)) {
        return 0;
    }
    // The HUD's v runs up from the bottom, as render targets store their rows.
    std::vector<std::uint8_t> flipped(rgba.size());
    // Reverses the rows: for a height of 3, target rows 0, 1 and 2 come from source rows 2, 1 and
    // 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    impl_->pictures.push_back(texture);
    return texture;
}

void GlRenderer::ReleasePicture(std::uint64_t handle) {
    auto& pictures = impl_->pictures;
    const auto found = std::find(pictures.begin(), pictures.end(), static_cast<GLuint>(handle));
    // The search compares handles narrowed to GLuint, so the full value is checked again; a wider
    // number that merely shares the low bits must not delete someone's picture. Unknown or already
    // released handles are ignored.
    if (found == pictures.end() || *found != handle) {
        return;
    }
    glDeleteTextures(1, &*found);
    pictures.erase(found);
}

// Creates an RGBA8 texture and attaches it to the framebuffer bound at the time, so the caller
// binds that first. The caller owns the returned name, and the texture stays bound on the active
// unit.
GLuint AttachColorTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return texture;
}

} // namespace rh
