#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

#include <utility>

namespace rh {

using namespace gl;

namespace {

// Small: the drawing only has to happen, not be seen.
constexpr int kWarmWidth = 64;
constexpr int kWarmHeight = 36;

} // namespace

bool GlRenderer::PrepareWaking(std::span<GameObject* const> objects) {
    Impl& impl = *impl_;
    if (!ok()) {
        return true;
    }
    if (impl.prepared == nullptr) {
        impl.prepared = std::make_unique<PreparedStatic>();
        PreparedStatic& p = *impl.prepared;
        // A scene added to a drawn world (the far half) joins its batches over frames as it is; only a world
        // drawn from nothing has a whole build to take over.
        if (!impl.statics.chunks.empty()) {
            return true;
        }
        // In the order their OnEnable will list them: object by object, each object's components in order.
        for (GameObject* object : objects) {
            for (MeshRenderer* renderer : object->GetComponents<MeshRenderer>()) {
                if (renderer->enabled() && renderer->isStatic) {
                    p.renderers.emplace_back(*renderer);
                    p.placements.push_back(renderer->transform().LocalToWorldMatrix());
                }
            }
            for (MeshInstances* instances : object->GetComponents<MeshInstances>()) {
                if (instances->enabled()) {
                    p.instance_sets.emplace_back(*instances);
                }
            }
        }
    }
    PreparedStatic& p = *impl.prepared;
    if (p.renderers.empty() && p.instance_sets.empty()) {
        return true;
    }
    if (!p.batched) {
        p.batched = impl.BatchStatic(p.set, p.renderers, p.instance_sets, true);
        if (p.batched) {
            impl.UploadStatic(p.set);
        }
        return false;
    }
    if (!p.drawn) {
        p.drawn = DrawPrepared(objects, p.draw_step++);
    }
    return p.drawn;
}

bool GlRenderer::Impl::AdoptPrepared(const RenderWorld& world) {
    PreparedStatic& p = *prepared;
    if (!p.batched || !statics.chunks.empty() || world.static_mesh_renderers.size() < p.renderers.size() ||
        world.mesh_instances.size() < p.instance_sets.size()) {
        return false;
    }
    // The batches hold each renderer's place and mesh as they were: one that an Awake moved, re-meshed or turned
    // off needs the batches built afresh.
    for (std::size_t i = 0; i < p.renderers.size(); ++i) {
        const MeshRenderer* renderer = p.renderers[i].Get();
        if (renderer == nullptr || world.static_mesh_renderers[i].Get() != renderer ||
            renderer->transform().LocalToWorldMatrix() != p.placements[i]) {
            return false;
        }
    }
    for (std::size_t i = 0; i < p.instance_sets.size(); ++i) {
        if (p.instance_sets[i].Get() == nullptr || world.mesh_instances[i].Get() != p.instance_sets[i].Get()) {
            return false;
        }
    }
    std::swap(statics, p.set);
    static_removals = world.static_removals();
    return true;
}

bool GlRenderer::DrawPrepared(std::span<GameObject* const> objects, int step) {
    Impl& impl = *impl_;
    Camera* main = nullptr;
    std::vector<Camera*> texture_cameras;
    for (GameObject* object : objects) {
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (!camera->enabled()) {
                continue;
            }
            if (!camera->targetTexture.empty()) {
                texture_cameras.push_back(camera);
            } else if (main == nullptr || object->CompareTag("MainCamera")) {
                main = camera;
            }
        }
    }
    // One draw a frame: the first use of a program can take tens of milliseconds on a software rasteriser. The
    // main camera draws into a target like the scaled scene's (with and without the sun's shadows), then into the
    // screen itself with all but a pixel cut away: the kinds of framebuffer the first frame may draw it into.
    constexpr int kMainSteps = 3;
    const std::size_t texture_step = static_cast<std::size_t>(step - kMainSteps);
    if (step >= kMainSteps && texture_step >= texture_cameras.size()) {
        return true;
    }
    if (step < kMainSteps && main == nullptr) {
        return texture_cameras.empty();
    }
    // The prepared batches stand in for the world's for this draw; what is drawn changes nothing that stays.
    std::swap(impl.statics, impl.prepared->set);
    const Lighting lighting = impl.lighting;
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    if (step < kMainSteps) {
        impl.ComputeLighting(MakeView(*main, impl.output_width, impl.output_height));
        if (step == 0 && impl.lighting.shadows) {
            impl.RenderShadows();
        } else {
            impl.lighting.shadows = false;
        }
        if (step < 2) {
            Target warm = MakeTarget(kWarmWidth, kWarmHeight, true);
            glBindFramebuffer(GL_FRAMEBUFFER, warm.framebuffer);
            glViewport(0, 0, kWarmWidth, kWarmHeight);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawCamera(*main, kWarmWidth, kWarmHeight);
            if (step == 1) {
                impl.WarmSky(MakeView(*main, kWarmWidth, kWarmHeight));
            }
            DeleteTarget(warm);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, impl.output_width, impl.output_height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
            DrawCamera(*main, impl.output_width, impl.output_height);
            glDisable(GL_SCISSOR_TEST);
        }
    } else {
        // The camera's own target, made now: its first picture is still drawn in the scene's first frame.
        Camera& camera = *texture_cameras[texture_step];
        Target& target = impl.TargetFor(camera.targetTexture, camera.targetWidth, camera.targetHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawCamera(camera, target.width, target.height);
    }
    std::swap(impl.statics, impl.prepared->set);
    impl.lighting = lighting;
    // The shadow map was drawn from this view: the next frame draws its own.
    impl.shadow_used = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, impl.output_width, impl.output_height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    return false;
}

} // namespace rh
