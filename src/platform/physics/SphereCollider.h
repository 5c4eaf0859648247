#pragma once

#include "platform/physics/Collider.h"

namespace rh {

/// A sphere around `center`; the radius is scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

private:
    physics_detail::ShapeDesc Describe() const override;
};

} // namespace rh
