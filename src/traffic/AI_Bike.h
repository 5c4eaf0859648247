#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "traffic/HeldPlace.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/Waypoint.h"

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
/// FixedUpdate, LateUpdate and trigger events.
class AI_Bike : public Component {
public:
    AI_TrafficBikes* trafficScript = nullptr;
    float current_speed = 0.0f;
    int despawn_distance = 250;
    float waypoint_passed = 1.0f;
    int intersection_next_wp = 0;

    RigidBody* rigidbody = nullptr;
    GameObject* shadow = nullptr;
    BoxCollider* front_trigger = nullptr;
    AudioSource* engine_sound = nullptr;
    Animator* driver_animator = nullptr;
    Transform* wheel_f = nullptr;
    Transform* wheel_f_steerable = nullptr;
    Transform* wheel_r = nullptr;
    WheelCollider* wheel_coll_f = nullptr;
    WheelCollider* wheel_coll_r = nullptr;
    GameObject* far = nullptr;
    GameObject* poz_spate = nullptr;
    GameObject* stop = nullptr;
    bool lights = false;

    float inputSteer = 0.0f;
    float inputTorque = 0.0f;
    float maxSpeed_toSet = 10.0f;
    bool slowdown_on_turn = false;
    /// Never set: a bike takes its branches at speed. The stop lamp still reads it, as the car's does.
    bool slowdown_on_intersection = false;
    bool go = false;
    float lastTime = 0.0f;
    Ref<Waypoint> curr_waypoint;
    Ref<Transform> player;
    Vector3 wheel_rotation{0.0f};
    float wheel_steer_factor = 0.0f;
    int zone = Waypoint::kNormal;
    float hw_max_speed = 20.0f;
    float max_speed_allowed = 5.5f;
    float normal_max_speed = 5.5f;
    float slow_max_speed = 2.0f;

    std::vector<Ref<Collider>> obstacles_in_front;
    bool obstacle = false;
    HeldPlace<TrafficSignal> semafor;
    HeldPlace<TrafficCrossing> caleferata;
    Ref<GameObject> trecere_pietoni;

    void Initiate(AI_TrafficBikes* m_trafficScript, Waypoint* m_wp, Transform* m_player);
    void NavigateTowardsWaypoint();
    void SlowDownOnTurn(const Vector3& pos);
    void CheckInFront();
    void KillMe();
    /// Headlight and rear lamp.
    void Lights(bool on);
    void StopLights(bool on);

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    /// The stop decision for this step: true when a held place decided the throttle.
    bool DecideAtStops();
    void Rider(float speed);
    /// Entering or leaving a barrier's volume with one of our colliders: the barrier opens as the first comes in
    /// and closes once the last has left.
    void PassBarrier(GameObject& volume, bool entering);
    void CloseBarriers();

    // Both our body and our front volume pass through a barrier's volume; how many of them are in each.
    std::vector<std::pair<Ref<GameObject>, int>> barriers_;
};

} // namespace rh
