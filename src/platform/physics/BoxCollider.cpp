/*
 * Describes a box by its unscaled local centre and full size.
 */
#include "platform/physics/BoxCollider.h"

namespace rh {

physics_detail::ShapeDesc BoxCollider::Describe() const {
    return {.kind = physics_detail::ShapeKind::Box, .center = center, .size = size};
}

} // namespace rh
