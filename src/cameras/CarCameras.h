#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// The camera points of one locomotive template: where each camera mode looks, and the two models a cab view
/// swaps between. Holds data only; the camera-mode switcher reads it.
class CarCameras : public Component {
public:
    /// The locomotive has separate exterior and cab models.
    bool needs_interior_change = false;
    Ref<GameObject> interiorMesh;
    Ref<GameObject> exteriorMesh;
    Ref<Transform> interiorCamera;
    Ref<Transform> CameraLookAtPoint;
    Ref<Transform> CameraLookAtPointFront;
    /// The centre used while standing at a stop.
    Ref<Transform> stationCamera;
    Ref<Transform> OutCrossCamera;
    Ref<Transform> CameraTopPoint;
    /// The exterior orbit's minimum distance.
    float viewMinDistance = 3.8f;
};

} // namespace rh
