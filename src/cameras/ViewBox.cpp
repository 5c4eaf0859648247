/*
 * Oriented boxes in world space, used to test whether a camera position or its line of sight is
 * blocked. Both queries first rotate their input into the box's own frame, where each axis can be
 * compared with the half size separately.
 */
#include "cameras/ViewBox.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace rh {

ViewBox ViewBox::Of(const BoxCollider& box) {
    // The result is a snapshot, so a moving collider needs a new box each time. The absolute value
    // keeps the half size positive under a mirrored scale: size 2 at scale -1.5 gives 1.5.
    const Transform& transform = box.gameObject().transform();
    const Vector3 scale = transform.LossyScale();
    return {transform.TransformPoint(box.center), glm::abs(box.size * scale) * 0.5f, transform.Rotation()};
}

ViewBox ViewBox::Upright(const Vector3& center, const Vector3& half, float yaw_degrees) {
    return {center, half, Transform::EulerToQuaternion(Vector3(0.0f, yaw_degrees, 0.0f))};
}

bool ViewBox::Contains(const Vector3& point, float margin) const {
    const Vector3 local = glm::inverse(rotation) * (point - center);
    const Vector3 reach = half + Vector3(margin);
    return std::abs(local.x) <= reach.x && std::abs(local.y) <= reach.y && std::abs(local.z) <= reach.z;
}

std::optional<float> ViewBox::Entry(const Vector3& from, const Vector3& to) const {
    const Quaternion inverse = glm::inverse(rotation);
    const Vector3 start = inverse * (from - center);
    const Vector3 delta = inverse * (to - from);
    // The slab test in the box's own frame: the segment's span inside each pair of faces, intersected.
    float enter = 0.0f;
    // Both are fractions of the segment. For a half size of 1 and a run from z -5 to 5 through the
    // centre, they end at 0.4 and 0.6, and the entry is 4 units from the start.
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to these faces would divide by nearly zero; it either misses outright
        // or is not limited by this axis.
        if (std::abs(delta[axis]) < 1e-6f) {
            if (std::abs(start[axis]) > half[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (-half[axis] - start[axis]) / delta[axis];
        float t1 = (half[axis] - start[axis]) / delta[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::fmax(enter, t0);
        leave = std::fmin(leave, t1);
        if (enter > leave) {
            return std::nullopt;
        }
    }
    // Still zero means the start is already inside or on the surface.
    if (enter <= 0.0f) {
        return std::nullopt;
    }
    return enter * glm::length(to - from);
}

} // namespace rh
