#pragma once

#include "cameras/CameraSession.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// Points its object straight down and turns it with the target's heading, flipping when the train reverses.
class CamRotation : public Component {
public:
    Ref<Transform> target;
    InterfaceRef<CameraSession> main;

    /// Placement, after the train has moved in this frame.
    void LateUpdate() override;
};

} // namespace rh
