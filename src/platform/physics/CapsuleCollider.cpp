/*
 * Describes a capsule in local units; a direction outside 0 to 2 falls back to 1, the Y axis.
 */
#include "platform/physics/CapsuleCollider.h"

namespace rh {

physics_detail::ShapeDesc CapsuleCollider::Describe() const {
    return {.kind = physics_detail::ShapeKind::Capsule,
            .center = center,
            .radius = radius,
            .height = height,
            .direction = direction < 0 || direction > 2 ? 1 : direction};
}

} // namespace rh
