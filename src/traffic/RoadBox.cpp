/*
 * Turns a box collider into a box that is rotated about the vertical axis alone and tests two such
 * boxes for overlap. Heights are compared first, then the ground outlines by separating axes.
 */
#include "traffic/RoadBox.h"

#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace rh {

RoadBox RoadBox::Of(const BoxCollider& box) {
    const Transform& t = box.transform();
    RoadBox made;
    made.center = t.TransformPoint(box.center);
    made.half = box.size * t.LossyScale() * 0.5f;
    const Vector3 forward = t.Forward();
    // Yaw runs from +z towards +x: forward (1, 0, 0) gives 90. Tilt is dropped.
    made.yaw_degrees = glm::degrees(std::atan2(forward.x, forward.z));
    return made;
}

bool RoadBox::Overlaps(const RoadBox& other, float slack) const {
    if (std::abs(center.y - other.center.y) + slack >= half.y + other.half.y) {
        return false;
    }
    // Separating axes on the ground: the two boxes' own x and z.
    const Vector2 d(other.center.x - center.x, other.center.z - center.z);
    const float a = glm::radians(yaw_degrees);
    const float b = glm::radians(other.yaw_degrees);
    const Vector2 axes[4] = {{std::cos(a), -std::sin(a)},
                             {std::sin(a), std::cos(a)},
                             {std::cos(b), -std::sin(b)},
                             {std::sin(b), std::cos(b)}};
    // Half the box's extent when projected onto the axis.
    auto reach = [](const RoadBox& box, float yaw, const Vector2& axis) {
        const Vector2 x(std::cos(yaw), -std::sin(yaw));
        const Vector2 z(std::sin(yaw), std::cos(yaw));
        return box.half.x * std::abs(glm::dot(x, axis)) + box.half.z * std::abs(glm::dot(z, axis));
    };
    for (const Vector2& axis : axes) {
        // One separating axis is enough. With reaches of 1 each, centres 1.96 apart plus slack
        // 0.05 give 2.01, so the boxes count as apart; 1.9 gives 1.95 and does not separate them.
        if (std::abs(glm::dot(d, axis)) + slack >= reach(*this, a, axis) + reach(other, b, axis)) {
            return false;
        }
    }
    return true;
}

} // namespace rh
