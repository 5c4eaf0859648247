#pragma once

#include "platform/physics/Collider.h"

namespace rh {

/// A box, `size` in the object's local units around `center`: vehicle bodies, platforms, trigger zones.
class BoxCollider : public Collider {
public:
    Vector3 size{1.0f};

private:
    physics_detail::ShapeDesc Describe() const override;
};

} // namespace rh
