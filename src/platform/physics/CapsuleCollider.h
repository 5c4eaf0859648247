#pragma once

#include "platform/physics/Collider.h"

namespace rh {

/// A capsule along one local axis (`direction`: 0 = X, 1 = Y, 2 = Z); `height` runs end to end, caps included, so
/// a height below twice the radius gives a sphere. Walkers are capsules.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

private:
    physics_detail::ShapeDesc Describe() const override;
};

} // namespace rh
