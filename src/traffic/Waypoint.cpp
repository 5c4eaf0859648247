/*
 * Tells a vehicle where a node lies, what follows it and which zone applies from there.
 */
#include "traffic/Waypoint.h"

#include "platform/core/Transform.h"

namespace rh {

Vector3 Waypoint::Position() const {
    return transform().Position();
}

Waypoint* Waypoint::First() const {
    return waypoints_next.empty() ? nullptr : waypoints_next.front().Get();
}

int Waypoint::ZoneAfter(int zone) const {
    // With several flags set, normal wins over low speed, and low speed over highway.
    if (normal_speed_start) {
        return kNormal;
    }
    if (low_speed_start) {
        return kLowSpeed;
    }
    if (highway_start) {
        return kHighway;
    }
    return zone;
}

} // namespace rh
