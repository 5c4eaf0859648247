/*
 * Switches one camera object between five modes by enabling the mode's script, disabling others
 * and aiming it at a point from the locomotive's CarCameras. Each mode method first calls
 * FindScripts, which collects the scripts once and passes the session on, then records the mode in
 * m_currCamera. Start applies the default mode only if nothing has called FindScripts before it.
 * Cross-out is the exception: it runs with the scripts off, and once KeepTrainInSight has been
 * called, LateUpdate places and turns the camera itself.
 */
#include "cameras/CameraControl.h"

#include "cameras/CameraMath.h"
#include "cameras/ViewClearance.h"
#include "cameras/ViewObstacles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace rh {

namespace {

// The values double as indices into m_cameraScript and as the remainders in Next, so all three
// must keep the same order.
enum Mode : std::int32_t { kExterior = 0, kInterior = 1, kFront = 2, kCrossOut = 3, kTop = 4 };

// The camera by the line waits for the train this far away, then goes on ahead of it again.
constexpr float kCrossOutReach = 140.0f;

void SetScriptEnabled(Component* script, bool enabled) {
    if (script != nullptr) {
        script->SetEnabled(enabled);
    }
}

} // namespace

void CameraControl::Start() {
    // Done before the early return, so the orbit cameras get the session even when the mode is
    // already chosen.
    ShareSession();
    // A caller that switched the mode before this first frame (the session's start-up, the cinematic intro) has
    // already chosen the camera; the scene's default must not undo that choice.
    if (scripts_found_) {
        return;
    }
    m_currCamera = DefaultCamera;
    FindScripts();
    for (const Ref<Component>& script : m_cameraScript) {
        SetScriptEnabled(script, false);
    }
    // A default outside the list leaves every listed script off. A missing script within it is
    // skipped by SetScriptEnabled.
    if (m_currCamera >= 0 && m_currCamera < static_cast<std::int32_t>(m_cameraScript.size())) {
        SetScriptEnabled(m_cameraScript[m_currCamera], true);
    }
}

void CameraControl::ShareSession() {
    // The session may be handed over after the scripts were first looked for (the scene wires it late).
    CamTouchExt* exterior = cam_exterior ? cam_exterior.Get() : gameObject().GetComponent<CamTouchExt>();
    for (TouchOrbitCamera* orbit :
         {static_cast<TouchOrbitCamera*>(exterior), static_cast<TouchOrbitCamera*>(cam_front.Get()),
          static_cast<TouchOrbitCamera*>(cam_crossout.Get()), static_cast<TouchOrbitCamera*>(cam_top.Get())}) {
        // Fills only an empty session, so one that is already set on a camera is kept and repeated
        // calls do no harm.
        if (orbit != nullptr && !orbit->main) {
            orbit->main = main;
        }
    }
}

// The lookup runs once, but the session is shared on every call, so a session that arrives late
// still reaches the cameras at the next mode switch. Calling this before Start also makes Start
// leave the mode alone.
void CameraControl::FindScripts() {
    if (!scripts_found_) {
        scripts_found_ = true;
        cam_interior = gameObject().GetComponent<CamTouchInt>();
        cam_exterior = gameObject().GetComponent<CamTouchExt>();
        m_cameraScript = {Ref<Component>(cam_exterior), Ref<Component>(cam_interior), Ref<Component>(cam_front),
                          Ref<Component>(cam_crossout), Ref<Component>(cam_top)};
    }
    ShareSession();
}

namespace {

void SetNearClip(GameObject& camera_object, float near_clip) {
    if (Camera* camera = camera_object.GetComponent<Camera>()) {
        camera->nearClipPlane = near_clip;
    }
}

// Swaps the locomotive's two meshes so that one shows at a time, and only for locomotives that ask
// for it; the others keep their models untouched in every mode.
void ShowModels(const CarCameras* cams, bool cab) {
    if (cams == nullptr || !cams->needs_interior_change) {
        return;
    }
    if (GameObject* interior = cams->interiorMesh) {
        interior->SetActive(cab);
    }
    if (GameObject* exterior = cams->exteriorMesh) {
        exterior->SetActive(!cab);
    }
}

// A template because CamTouchInt declares its own target and shares no orbit base with the other
// cameras. A null point is written too and clears the target.
template <typename Script>
void Aim(Script* script, Transform* point) {
    if (script != nullptr) {
        script->target = point;
    }
}

} // namespace

void CameraControl::ExteriorCamera() {
    FindScripts();
    Log::Debug("Exterior camera");
    m_currCamera = kExterior;
    SetNearClip(gameObject(), 2.0f);
    SetScriptEnabled(cam_interior, false);
    SetScriptEnabled(cam_front, false);
    SetScriptEnabled(cam_exterior, true);
    if (CarCameras* cams = m_targetCams) {
        Aim(cam_exterior.Get(), cams->CameraLookAtPoint);
    }
    ShowModels(m_targetCams, false);
}

void CameraControl::InteriorCamera() {
    FindScripts();
    Log::Debug("interior camera");
    m_currCamera = kInterior;
    // Anything nearer than this plane is not drawn, so the cab view needs a smaller value than the
    // 2.0 of the outside views.
    SetNearClip(gameObject(), 0.4f);
    SetScriptEnabled(cam_exterior, false);
    SetScriptEnabled(cam_front, false);
    SetScriptEnabled(cam_crossout, false);
    SetScriptEnabled(cam_top, false);
    SetScriptEnabled(cam_interior, true);
    if (CarCameras* cams = m_targetCams) {
        Aim(cam_interior.Get(), cams->interiorCamera);
    }
    ShowModels(m_targetCams, true);
}

void CameraControl::ExteriorCameraFront() {
    FindScripts();
    Log::Debug("Exterior front camera");
    m_currCamera = kFront;
    SetNearClip(gameObject(), 2.0f);
    SetScriptEnabled(cam_exterior, false);
    SetScriptEnabled(cam_crossout, false);
    SetScriptEnabled(cam_top, false);
    SetScriptEnabled(cam_interior, false);
    SetScriptEnabled(cam_front, true);
    if (CarCameras* cams = m_targetCams) {
        Aim(cam_front.Get(), cams->CameraLookAtPointFront);
    }
    ShowModels(m_targetCams, false);
}

void CameraControl::OutCrossCamera() {
    FindScripts();
    Log::Debug("out cross camera");
    m_currCamera = kCrossOut;
    SetNearClip(gameObject(), 2.0f);
    // No script drives the camera here: it stays where it was and the train moves away from it.
    SetScriptEnabled(cam_exterior, false);
    SetScriptEnabled(cam_crossout, false);
    SetScriptEnabled(cam_top, false);
    SetScriptEnabled(cam_interior, false);
    SetScriptEnabled(cam_front, false);
    if (CarCameras* cams = m_targetCams) {
        Aim(cam_crossout.Get(), cams->OutCrossCamera);
    }
    // Forces a fresh placement in the next LateUpdate that handles this mode, even if the camera
    // is still within reach of the train.
    crossout_placed_ = false;
}

void CameraControl::LateUpdate() {
    if (m_currCamera != kCrossOut || camera_math::SessionPaused() || !crossout_keeps_train) {
        return;
    }
    const CarCameras* cams = m_targetCams;
    const Transform* look = cams != nullptr ? cams->CameraLookAtPoint.Get() : nullptr;
    if (look == nullptr) {
        return;
    }
    // At 139 units the camera stays put and only turns after the train; at 141 it is moved ahead
    // again.
    if (!crossout_placed_ || glm::length(transform().Position() - look->Position()) > kCrossOutReach) {
        PlaceByTheLine();
    }
    transform().LookAt(look->Position());
}

// Returns without setting crossout_placed_ when a point or its parent is missing, so the first
// placement is tried again in the next frame.
void CameraControl::PlaceByTheLine() {
    const CarCameras* cams = m_targetCams;
    const Transform* point = cams != nullptr ? cams->OutCrossCamera.Get() : nullptr;
    const Transform* look = cams != nullptr ? cams->CameraLookAtPoint.Get() : nullptr;
    const Transform* body = point != nullptr ? point->Parent() : nullptr;
    if (point == nullptr || look == nullptr || body == nullptr) {
        return;
    }
    crossout_placed_ = true;
    // Ahead the way the train runs: backing, the point's mirror behind the locomotive.
    Vector3 local = point->LocalPosition();
    // The mirror is taken in the parent's space, so it holds for any heading: a local z of 30
    // becomes -30. A direction of 0 counts as forward.
    if (camera_math::TrainDirection(main) < 0.0f) {
        local.z = -local.z;
    }
    Vector3 eye = body->TransformPoint(local);
    // Out of any building or vehicle standing there: up over its roof.
    ViewClearance::Surroundings around;
    const CameraSession* session = main;
    // Gathered once, around the first eye position; the raised positions below are tested against
    // this same set.
    ViewClearance::Gather(session != nullptr ? session->Train() : nullptr,
                          session != nullptr ? session->WagonSet() : nullptr,
                          gameObject().GetComponent<ViewObstacles>(), eye, 2.0f, around);
    // Raises the eye by 2 units until the line to the look point is clear: blocked twice, it ends
    // 4 units up. The limit of 20 steps caps the rise at 40 units, so the loop ends even if
    // nothing clears.
    for (int step = 0; step < 20 && !ViewClearance::Clear(look->Position(), eye, around); ++step) {
        eye.y += 2.0f;
    }
    transform().SetPosition(eye);
}

void CameraControl::TopCamera() {
    FindScripts();
    Log::Debug("Top camera");
    m_currCamera = kTop;
    SetNearClip(gameObject(), 2.0f);
    SetScriptEnabled(cam_exterior, false);
    SetScriptEnabled(cam_crossout, false);
    SetScriptEnabled(cam_interior, false);
    SetScriptEnabled(cam_front, false);
    SetScriptEnabled(cam_top, true);
    if (CarCameras* cams = m_targetCams) {
        Aim(cam_top.Get(), cams->CameraTopPoint);
    }
}

// Uses the front camera's script and mode number with another target, so GetCurrentCam reports the
// same value for both. A later ExteriorCameraFront or UpdateTargets aims the script back at the
// front point.
void CameraControl::TrainStationCamera() {
    FindScripts();
    Log::Debug("Exterior front camera train station");
    m_currCamera = kFront;
    SetNearClip(gameObject(), 2.0f);
    SetScriptEnabled(cam_interior, false);
    SetScriptEnabled(cam_exterior, false);
    SetScriptEnabled(cam_crossout, false);
    SetScriptEnabled(cam_top, false);
    SetScriptEnabled(cam_front, true);
    if (CarCameras* cams = m_targetCams) {
        Aim(cam_front.Get(), cams->stationCamera);
    }
}

void CameraControl::Next() {
    // The counter is separate from m_currCamera, so a mode chosen directly does not shift the
    // cycle. From 0 the first call gives 1, the cab; from 4 it gives 5 % 5 = 0, the exterior.
    count += 1;
    switch (count % 5) {
    case kExterior:
        ExteriorCamera();
        break;
    case kInterior:
        InteriorCamera();
        break;
    case kFront:
        ExteriorCameraFront();
        break;
    case kCrossOut:
        OutCrossCamera();
        break;
    case kTop:
        TopCamera();
        break;
    default:
        break;
    }
}

// Aims the exterior and cab cameras at the same transform, until UpdateTargets or a mode method
// gives them their own points again.
void CameraControl::UpdateTarget(Transform* t) {
    FindScripts();
    Target = t;
    Aim(cam_exterior.Get(), t);
    Aim(cam_interior.Get(), t);
}

// Re-aims the scripts without changing the mode or what is enabled. With no camera points, the old
// targets stay.
void CameraControl::UpdateTargets() {
    FindScripts();
    CarCameras* cams = m_targetCams;
    if (cams == nullptr) {
        Log::Warning("CameraControl: no camera points for the locomotive");
        return;
    }
    Aim(cam_exterior.Get(), cams->CameraLookAtPoint);
    Aim(cam_front.Get(), cams->CameraLookAtPointFront);
    Aim(cam_interior.Get(), cams->interiorCamera);
    if (CamTouchExt* exterior = cam_exterior) {
        exterior->distMinLimit = cams->viewMinDistance;
    }
}

void CameraControl::DisableEverything() {
    FindScripts();
    SetScriptEnabled(cam_exterior, false);
    SetScriptEnabled(cam_front, false);
    SetScriptEnabled(cam_interior, false);
}

void CameraControl::KeepTrainInSight() {
    // Before the scripts are looked for: finding them here would keep the scene's start from choosing the mode.
    CamTouchExt* exterior = cam_exterior ? cam_exterior.Get() : gameObject().GetComponent<CamTouchExt>();
    // The cross-out script is not in this list because that mode runs without it;
    // crossout_keeps_train below turns on its handling in LateUpdate instead.
    for (TouchOrbitCamera* orbit :
         {static_cast<TouchOrbitCamera*>(exterior), static_cast<TouchOrbitCamera*>(cam_front.Get()),
          static_cast<TouchOrbitCamera*>(cam_top.Get())}) {
        if (orbit != nullptr) {
            orbit->keep_clear = true;
        }
    }
    // The front view stands ahead of the nose looking back along the engine, so backing it shows the train it
    // pushes.
    if (FrontCamera* front = cam_front) {
        front->initialAngle = 180.0f;
        front->distance = 12.0f;
    }
    if (CamTouchExt* top = cam_top) {
        top->yMinLimit = 70.0f;
        top->height_adjustment = 80.0f;
    }
    crossout_keeps_train = true;
}

std::int32_t CameraControl::GetCurrentCam() const {
    return m_currCamera;
}

} // namespace rh
