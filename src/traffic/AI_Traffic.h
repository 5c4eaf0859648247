#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "traffic/TrafficSession.h"

namespace rh {

/// The car spawner on the scene object "AI_Traffic": keeps cars alive in a distance band around the main camera.
/// The session starts it once with `Go`.
class AI_Traffic : public Component {
public:
    InterfaceRef<TrafficSession> main;
    /// The focus of the spawn band: the main camera's scene object.
    Ref<GameObject> player;
    int maxCars = 2;
    float minimumDistance = 200.0f;
    float maximumDistance = 350.0f;
    bool allow_trucks = false;
    /// Number of `Go` calls received.
    int go_count = 0;

    /// The truck flag has no effect: the spawner always keeps trucks out.
    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
            bool m_allowTrucks);
};

} // namespace rh
