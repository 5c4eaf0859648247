#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "traffic/TrafficSession.h"
#include "traffic/Waypoint.h"

#include <vector>

namespace rh {

/// The car spawner on the scene object "AI_Traffic". It spawns nothing itself: the session starts it once with `Go`,
/// which records the session, the main camera's object and the distance band the cars are meant for.
class AI_Traffic : public Component {
public:
    InterfaceRef<TrafficSession> main;
    /// The focus of the spawn band: the main camera's scene object.
    Ref<GameObject> player;
    int maxCars = 2;
    float minimumDistance = 200.0f;
    float maximumDistance = 350.0f;
    bool allow_trucks = false;
    /// The nodes a car may be placed at, in the order a spawn pass visits them.
    std::vector<Ref<Waypoint>> waypoints;

    /// The truck flag has no effect: the spawner always keeps trucks out.
    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
            bool m_allowTrucks);
    /// The spawn list's node positions, relative to each node's parent when `local` is set.
    std::vector<Vector3> GetPathPoints(bool local) const;
};

} // namespace rh
