#pragma once

#include "cameras/CameraSession.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// A general-purpose touch orbit placed in scenes, without speed effects or occlusion.
class MobileOrbitCam : public Component {
public:
    Ref<Transform> target;
    InterfaceRef<CameraSession> main;
    float distance = 15.0f;
    float distMinLimit = 5.0f;
    float distMaxLimit = 50.0f;
    float xSpeed = 5.0f;
    float ySpeed = 2.5f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float orbitDamping = 2.0f;
    float distDamping = 4.0f;
    float x = 0.0f;
    float y = 0.0f;
    float dist = 0.0f;
    float initialAngle = 0.0f;
    float height_adjustment = 20.0f;
    float shake = 0.0f;
    float shakeAmount = 0.2f;
    float decreaseFactor = 1.0f;
    /// Rotate only, leave the position alone.
    bool lerp_movement = false;

    static float ClampAngle(float angle, float min, float max);

    /// Takes over the camera's own angles.
    void Start() override;
    /// Touch reading: turning with one finger, zooming with two.
    void Update() override;
    /// Placement, after the target has moved in this frame.
    void LateUpdate() override;
};

} // namespace rh
