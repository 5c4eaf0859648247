#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace rh {

/// One node of the road network cars and bikes drive along: its scene object's position is the node, its
/// successors are the road's driving direction (several: a branching node; none: a dead end, where vehicles are
/// removed). The flags put vehicles that reach the node into a speed zone. Data only: no hooks.
class Waypoint : public Component {
public:
    /// Speed zones a vehicle carries from node to node.
    enum Zone : int { kNormal = 0, kLowSpeed = 1, kHighway = 2 };

    std::vector<Ref<Waypoint>> waypoints_next;
    bool is_intersection = false;
    bool low_speed_start = false;
    bool normal_speed_start = false;
    bool highway_start = false;

    Vector3 Position() const;
    /// The first successor (the node's direction), or null at a dead end.
    Waypoint* First() const;
    /// The zone of a vehicle that moves on to this node from `zone`: the first flag set, normal before low speed
    /// before highway, decides; a node without a flag keeps the zone.
    int ZoneAfter(int zone) const;
};

} // namespace rh
