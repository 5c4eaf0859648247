#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "traffic/TrafficSession.h"
#include "traffic/Waypoint.h"

#include <vector>

namespace rh {

class AI_Bike;

/// The bike spawner on the scene object "AI_TrafficBike", started once by the session on device ranges above 0.
/// Unlike the car spawner it places nothing at the start: every two seconds it places bikes from the pool
/// "Traffic" at spawn nodes in the band around the camera until `maxBikes` ride. Uses LateUpdate.
class AI_TrafficBikes : public Component {
public:
    InterfaceRef<TrafficSession> main;
    /// The focus of the spawn band: the main camera's scene object.
    Ref<GameObject> player;
    int totalBikes = 0;
    int maxBikes = 2;
    float minimumDistance = 200.0f;
    float maximumDistance = 350.0f;
    float last_update = 0.0f;
    /// The nodes a bike may be placed at, in the order a spawn pass visits them.
    std::vector<Ref<Waypoint>> waypoints;

    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist, int mcars);
    void MyUpdate();
    /// A collider tagged "Traffic" lies within 15 of `w` (30 when `highway`).
    bool CheckSomethingNear(const Transform& w, bool highway) const;
    void Spawn(Waypoint& curr_wp);
    void DecreaseCars();
    void KillAllCars();
    void ChangeTarget(Transform* p);
    /// The spawn list's node positions, relative to each node's parent when `local` is set.
    std::vector<Vector3> GetPathPoints(bool local) const;

    /// The session's night test; false without a session.
    bool IsNight() const;
    /// Called by a bike that gives itself back to the pool.
    void BikeRemoved(AI_Bike& bike);
    /// The bikes out of the pool now.
    std::vector<AI_Bike*> LiveBikes() const;

    void LateUpdate() override;
};

} // namespace rh
