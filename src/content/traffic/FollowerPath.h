#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/spline/SplineFollower.h"

namespace rh {

/// Hands a walker's follower the waypoints laid out as the children of a path object, where they stand when the
/// walker wakes (after its template was placed), so a marker's people walk where the marker was put. Uses Awake.
class FollowerPath : public Component {
public:
    Ref<SplineFollower> follower;
    Ref<Transform> path;

    void Awake() override;
};

} // namespace rh
