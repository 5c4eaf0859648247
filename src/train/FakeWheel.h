#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace rh {

/// A wheel that is only seen: it spins about its local X axis by the speed of the vehicle it belongs to.
/// Uses LateUpdate.
class FakeWheel : public Component {
public:
    /// The scene object whose rigid body gives the speed.
    Ref<GameObject> vehicle;

    void LateUpdate() override;
};

} // namespace rh
