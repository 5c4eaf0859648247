#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "traffic/TrafficSession.h"

namespace rh {

/// The pedestrian spawner on the scene object "AI_TrafficHumans", started once by the session on device ranges
/// above 1.
class AI_TrafficHumans : public Component {
public:
    InterfaceRef<TrafficSession> main;
    Ref<GameObject> player;
    float minimumDistance = 150.0f;
    float maximumDistance = 300.0f;

    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist);
};

} // namespace rh
