#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "traffic/RoadBox.h"
#include "traffic/TrafficSession.h"
#include "traffic/Waypoint.h"

#include <vector>

namespace rh {

class AI_Car;
class RoadVehicle;

/// The car spawner on the scene object "AI_Traffic". Once the session starts it with `Go` it fills the roads near
/// the main camera, then every two seconds places cars from the pool "Traffic" at spawn nodes in a distance band
/// around the camera until `maxCars` drive; each car removes itself and tells the spawner. Uses LateUpdate.
class AI_Traffic : public Component {
public:
    InterfaceRef<TrafficSession> main;
    /// The focus of the spawn band: the main camera's scene object.
    Ref<GameObject> player;
    int totalCars = 0;
    int maxCars = 2;
    float minimumDistance = 200.0f;
    float maximumDistance = 350.0f;
    float last_update = 0.0f;
    bool allow_trucks = false;
    /// The nodes a car may be placed at, in the order a spawn pass visits them.
    std::vector<Ref<Waypoint>> waypoints;
    bool showWaypoints = false;
    /// The buildings' boxes; a car found inside one counts as an overlap in the run's traffic figures.
    std::vector<RoadBox> building_boxes;

    /// The truck flag has no effect: the spawner always keeps trucks out.
    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
            bool m_allowTrucks);
    /// The start-up fill: a few cars a frame, carried on by LateUpdate until the band holds what it can.
    void SpawnAroundPlayer();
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
    /// Called by a car that gives itself back to the pool.
    void CarRemoved(AI_Car& car);
    /// The cars out of the pool now.
    std::vector<AI_Car*> LiveCars() const;

    void LateUpdate() override;

private:
    /// Is the node a candidate at distance `d` from the focus, for the band (lo, hi)? Draws the direction coin.
    bool Candidate(const Waypoint& node, float lo, float hi) const;
    void Watch();

    struct Progress {
        Ref<RoadVehicle> car;
        Vector3 at{0.0f};
        float since = 0.0f;
        bool counted = false;
    };
    std::vector<Progress> progress_;
    std::vector<std::pair<const RoadVehicle*, const RoadVehicle*>> overlapping_;
    float last_watch_ = 0.0f;
    bool filling_ = false;
};

} // namespace rh
