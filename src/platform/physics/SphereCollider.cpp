/*
 * Hands the physics code a sphere built from the collider's current center and radius.
 */
#include "platform/physics/SphereCollider.h"

namespace rh {

physics_detail::ShapeDesc SphereCollider::Describe() const {
    return {.kind = physics_detail::ShapeKind::Sphere, .center = center, .radius = radius};
}

} // namespace rh
