#include "traffic/AI_Traffic.h"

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

} // namespace rh
