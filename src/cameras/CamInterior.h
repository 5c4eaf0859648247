#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// A cab look-around that sits on a point and lets a finger turn the view a little.
class CamInterior : public Component {
public:
    Ref<Transform> target;
    float x = 0.0f;
    float y = 0.0f;
    float yMinLimit = -8.0f;
    float yMaxLimit = 20.0f;

    void Start() override;
    /// Touch reading and placement, after the train has moved in this frame.
    void LateUpdate() override;
};

} // namespace rh
