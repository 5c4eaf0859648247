#pragma once

#include "cameras/CameraSession.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// A camera glued to a target's position and rotation; as the minimap camera it turns round with the train when
/// the train reverses.
class CamFixed : public Component {
public:
    Ref<Transform> target;
    /// For the train's direction.
    InterfaceRef<CameraSession> main;
    bool isMiniMap = false;

    /// Placement, after the train has moved in this frame.
    void LateUpdate() override;
};

} // namespace rh
