#include "traffic/AI_TrafficBikes.h"

namespace rh {

void AI_TrafficBikes::Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
                         int mcars) {
    main = m_main;
    player = m_player;
    minimumDistance = minDist;
    maximumDistance = maxDist;
    maxCars = mcars;
}

} // namespace rh
