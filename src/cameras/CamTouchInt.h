#pragma once

#include "cameras/CameraSession.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// The cab view: sits on the cab's view point and lets a finger turn the look a little.
class CamTouchInt : public Component {
public:
    /// The cab view point.
    Ref<Transform> target;
    InterfaceRef<CameraSession> main;
    float x = 0.0f;
    float y = 0.0f;
    float distance = 0.0f;
    float distDamping = 2.0f;
    float dist = 0.0f;
    float yMinLimit = -25.0f;
    float yMaxLimit = 20.0f;
    /// Game time of the last touch rotation.
    float rotating_with_touch = 0.0f;
    float zoom = 0.0f;
    Ref<Transform> t_helper;

    /// Creates the empty helper "t_helper" at the target, beside it under the target's parent.
    void ResetTHelper();
    static float ClampAngle(float angle, float min, float max);

    /// Touch reading and placement, after the train has moved in this frame.
    void LateUpdate() override;

private:
    float TargetDistance(float speed) const;
    void ReadTouches();
    void Orient(const Transform& point, float dt);
};

} // namespace rh
