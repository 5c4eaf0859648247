#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "traffic/HeldPlace.h"
#include "traffic/RoadVehicle.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/Waypoint.h"

#include <array>
#include <utility>
#include <vector>

namespace rh {

class AI_TrafficBikes;
class Animator;
class AudioSource;
class BoxCollider;
class Collider;
class RigidBody;
class WheelCollider;

/// A computer-ridden motor scooter of the pool "Traffic". Drives the road network as a car does, with the cars'
/// speed rule and stop places, but with one driven rear wheel, a rider who puts a foot down when it stands, and
/// no turn signals: it takes a branch without slowing, and lifts the barriers it rides through. Uses Start,
/// FixedUpdate (its road vehicle's), LateUpdate and trigger events.
class AI_Bike : public RoadVehicle {
public:
    AI_Bike();

    AI_TrafficBikes* trafficScript = nullptr;
    Animator* driver_animator = nullptr;
    Transform* wheel_f = nullptr;
    Transform* wheel_f_steerable = nullptr;
    Transform* wheel_r = nullptr;
    WheelCollider* wheel_coll_f = nullptr;
    WheelCollider* wheel_coll_r = nullptr;
    GameObject* far = nullptr;
    GameObject* poz_spate = nullptr;
    GameObject* stop = nullptr;

    void Initiate(AI_TrafficBikes* m_trafficScript, Waypoint* m_wp, Transform* m_player);
    void CheckInFront();
    void KillMe() override;
    /// Headlight and rear lamp.
    void Lights(bool on) override;
    void StopLights(bool on);

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    std::array<WheelCollider*, 2> HeldWheels() const override;
    void SteerWheels(float factor, float dt) override;
    void DriveWheels(bool driving, float speed, bool highway) override;
    void AfterDrive(float speed) override;
    void NightCheck() override;
    void TurnWheelMeshes(float spin, float dt) override;

private:
    /// Entering or leaving a barrier's volume with one of our colliders: the barrier opens as the first comes in
    /// and closes once the last has left.
    void PassBarrier(GameObject& volume, bool entering);
    void CloseBarriers();

    // Both our body and our front volume pass through a barrier's volume; how many of them are in each.
    std::vector<std::pair<Ref<GameObject>, int>> barriers_;
};

} // namespace rh
