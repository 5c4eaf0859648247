#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rh {

namespace {

// Bullet's hinge turns about the frames' Z axis; ours is X. Rotate the columns (x, y, z) to (y, z, x).
btTransform ZAlongAxis(const btTransform& frame) {
    const btMatrix3x3& basis = frame.getBasis();
    const btVector3 x = basis.getColumn(0);
    const btVector3 y = basis.getColumn(1);
    const btVector3 z = basis.getColumn(2);
    const btMatrix3x3 turned(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
    return btTransform(turned, frame.getOrigin());
}

} // namespace

void HingeJoint::BuildConstraint(physics_detail::JointBuild& build) const {
    auto hinge = std::make_unique<btHingeConstraint>(*build.a, *build.b, ZAlongAxis(build.frame_a),
                                                     ZAlongAxis(build.frame_b), false);
    if (useLimits) {
        // Bullet measures the connected side against this body; the game's angle is this body against the
        // connected one, so the range flips.
        hinge->setLimit(-limits.max * Mathf::kDeg2Rad, -limits.min * Mathf::kDeg2Rad);
    }
    build.constraint = std::move(hinge);
}

} // namespace rh
