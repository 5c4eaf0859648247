#include "traffic/AI_Traffic.h"

#include "platform/core/Transform.h"

namespace rh {

void AI_Traffic::Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
                    bool m_allowTrucks) {
    (void)m_allowTrucks;
    main = m_main;
    player = m_player;
    minimumDistance = minDist;
    maximumDistance = maxDist;
    allow_trucks = false;
}

std::vector<Vector3> AI_Traffic::GetPathPoints(bool local) const {
    std::vector<Vector3> points;
    points.reserve(waypoints.size());
    for (const Ref<Waypoint>& node : waypoints) {
        if (node) {
            points.push_back(local ? node->transform().LocalPosition() : node->Position());
        }
    }
    return points;
}

} // namespace rh
