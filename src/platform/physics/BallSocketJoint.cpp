#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace rh {

void BallSocketJoint::BuildConstraint(physics_detail::JointBuild& build) const {
    if (!useLimits) {
        build.constraint = std::make_unique<btPoint2PointConstraint>(*build.a, *build.b, build.frame_a.getOrigin(),
                                                                     build.frame_b.getOrigin());
        return;
    }
    // Bullet's cone twists about X and swings about Z (span 1) and Y (span 2); our swing axis is Y.
    auto cone = std::make_unique<btConeTwistConstraint>(*build.a, *build.b, build.frame_a, build.frame_b);
    const auto radians = [](float degrees) { return std::clamp(degrees, 0.0f, 180.0f) * Mathf::kDeg2Rad; };
    cone->setLimit(radians(swing2Limit), radians(swingLimit), radians(twistLimit));
    build.constraint = std::move(cone);
}

} // namespace rh
