#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace rh {

void CharacterJoint::BuildConstraint(physics_detail::JointBuild& build) const {
    auto joint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*build.a, *build.b, build.frame_a, build.frame_b, RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    // The middle angle of an X-Y-Z decomposition cannot reach a quarter turn.
    const float swing1 = std::clamp(swing1Limit.limit, 0.0f, 85.0f) * Mathf::kDeg2Rad;
    const float swing2 = std::clamp(swing2Limit.limit, 0.0f, 180.0f) * Mathf::kDeg2Rad;
    const float low = std::clamp(std::min(lowTwistLimit.limit, highTwistLimit.limit), -180.0f, 180.0f);
    const float high = std::clamp(std::max(lowTwistLimit.limit, highTwistLimit.limit), -180.0f, 180.0f);
    // As for the hinge, the twist range is of this body against the connected one.
    joint->setAngularLowerLimit(btVector3(-high * Mathf::kDeg2Rad, -swing1, -swing2));
    joint->setAngularUpperLimit(btVector3(-low * Mathf::kDeg2Rad, swing1, swing2));
    build.constraint = std::move(joint);
}

} // namespace rh
