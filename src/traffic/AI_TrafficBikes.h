#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "traffic/TrafficSession.h"
#include "traffic/Waypoint.h"

#include <vector>

namespace rh {

/// The bike spawner on the scene object "AI_TrafficBike", started once by the session on device ranges above 0.
class AI_TrafficBikes : public Component {
public:
    InterfaceRef<TrafficSession> main;
    Ref<GameObject> player;
    int maxCars = 5;
    float minimumDistance = 150.0f;
    float maximumDistance = 300.0f;
    /// The nodes a bike may be placed at, in the order a spawn pass visits them.
    std::vector<Ref<Waypoint>> waypoints;

    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist, int mcars);
};

} // namespace rh
