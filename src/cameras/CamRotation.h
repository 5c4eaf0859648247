#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

class MainGameplay;

/// Points its object straight down and turns it with the target's heading, flipping when the train reverses.
class CamRotation : public Component {
public:
    Ref<Transform> target;
    Ref<MainGameplay> main;

    /// Placement, after the train has moved in this frame.
    void LateUpdate() override;
};

} // namespace rh
