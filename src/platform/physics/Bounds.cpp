/*
 * Box arithmetic on a centre and full size; the corners are derived on each call, so tests and
 * growth go through min() and max().
 */
#include "platform/physics/Bounds.h"

#include <algorithm>

namespace rh {

Bounds Bounds::FromMinMax(const Vector3& min_corner, const Vector3& max_corner) {
    // Corners (0, 0, 0) and (4, 2, 2) give centre (2, 1, 1) and size (4, 2, 2).
    return Bounds{(min_corner + max_corner) * 0.5f, max_corner - min_corner};
}

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 low = min();
    const Vector3 high = max();
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y && point.z >= low.z &&
           point.z <= high.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 low = min();
    const Vector3 high = max();
    const Vector3 other_low = other.min();
    const Vector3 other_high = other.max();
    // Boxes overlap only if their ranges meet on all three axes; touching faces count.
    return low.x <= other_high.x && high.x >= other_low.x && low.y <= other_high.y && high.y >= other_low.y &&
           low.z <= other_high.z && high.z >= other_low.z;
}

void Bounds::Encapsulate(const Vector3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

} // namespace rh
