#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// Cuts a body loose from its hinge for good once it has rolled past 100 degrees either way.
class Break_Joint : public Component {
public:
    static constexpr float kBreakRollDegrees = 100.0f;

    Ref<Transform> This_Transform;

    void Start() override;
    void Update() override;
};

} // namespace rh
