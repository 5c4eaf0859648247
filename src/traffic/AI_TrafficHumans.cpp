#include "traffic/AI_TrafficHumans.h"

namespace rh {

void AI_TrafficHumans::Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist) {
    main = m_main;
    player = m_player;
    minimumDistance = minDist;
    maximumDistance = maxDist;
}

} // namespace rh
