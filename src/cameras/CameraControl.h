#pragma once

#include "cameras/CamTouchExt.h"
#include "cameras/CamTouchInt.h"
#include "cameras/CameraSession.h"
#include "cameras/CarCameras.h"
#include "cameras/FrontCamera.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <array>
#include <cstdint>

namespace rh {

/// The camera-mode switcher on the gameplay scene's main camera: exactly one of five modes (exterior, cab, front,
/// cross-out, top) is current; a switch enables that mode's script, points it at the locomotive's camera point,
/// sets the near clip plane and, where the locomotive has a separate cab model, swaps the models. In the cross-out
/// mode it is itself the camera by the line: it stands beside the track ahead of the train and watches it pass.
/// Hooks: Start, LateUpdate.
class CameraControl : public Component {
public:
    InterfaceRef<CameraSession> main;
    /// The last target given by `UpdateTarget`.
    Ref<Transform> Target;
    /// The mode at scene start.
    std::int32_t DefaultCamera = 0;
    /// The five scripts in mode order: exterior, interior, front, cross-out, top.
    std::array<Ref<Component>, 5> m_cameraScript;
    std::int32_t m_currCamera = 0;
    std::int32_t m_numCameras = 5;
    /// The camera button's counter, independent of the current mode.
    std::int32_t count = 0;
    Ref<CamTouchInt> cam_interior;
    Ref<CamTouchExt> cam_exterior;
    Ref<FrontCamera> cam_front;
    Ref<CamTouchExt> cam_crossout;
    Ref<CamTouchExt> cam_top;
    /// The camera points of the current locomotive.
    Ref<CarCameras> m_targetCams;
    /// The cross-out view watches the train from beside the line instead of staying where the last view left it.
    bool crossout_keeps_train = false;

    void Start() override;
    /// The cross-out view's placement, after the train has moved in this frame.
    void LateUpdate() override;

    void ExteriorCamera();
    void InteriorCamera();
    void ExteriorCameraFront();
    void OutCrossCamera();
    void TopCamera();
    void TrainStationCamera();
    /// The camera button.
    void Next();
    /// The exterior and the cab scripts both look at `t`.
    void UpdateTarget(Transform* t);
    /// Points the scripts at the current locomotive's camera points.
    void UpdateTargets();
    /// Disables the exterior, front and cab scripts, so a cinematic shot can take the camera over.
    void DisableEverything();
    std::int32_t GetCurrentCam() const;
    /// Every view keeps the train in sight: the orbits stay out of its wagons, the buildings and the hills, the
    /// top view looks steeply down through its point high over the engine, the cross-out view watches from the
    /// line side.
    void KeepTrainInSight();

private:
    void FindScripts();
    /// Hands the orbits the session this switcher films: they read the train's speed and keep out of its
    /// vehicles.
    void ShareSession();
    /// Puts the cross-out camera at its point beside the line, ahead of the train the way it runs.
    void PlaceByTheLine();

    bool scripts_found_ = false;
    bool crossout_placed_ = false;
};

} // namespace rh
