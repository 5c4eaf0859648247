#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "traffic/CheckLane.h"
#include "traffic/HeldPlace.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/Waypoint.h"

#include <vector>

namespace rh {

class AI_Traffic;
class AudioSource;
class BoxCollider;
class CharacterJoint;
class Collider;
class RigidBody;
class WheelCollider;

/// A computer-driven car of the pool "Traffic". Once its spawner calls `Initiate` it drives itself node to node
/// along the road network: each physics step it steers at its node, imposes its speed along its direction of
/// travel and sets its front wheels' torque; it slows for curves and junctions, waits where a signal, crossing,
/// give-way point, zebra or lane holds it, keeps behind the vehicle in front, runs its lamps, and goes back to the
/// pool far from the focus or at a dead end. Uses Awake, Start, FixedUpdate, LateUpdate, trigger and contact
/// events.
class AI_Car : public Component {
public:
    AI_Traffic* trafficScript = nullptr;
    float current_speed = 0.0f;
    int despawn_distance = 250;
    float waypoint_passed = 1.0f;
    int intersection_next_wp = 0;
    bool isTruck = false;

    RigidBody* rigidbody = nullptr;
    GameObject* shadow = nullptr;
    Transform* wheel_fl = nullptr;
    Transform* wheel_fr = nullptr;
    Transform* wheel_fl_steerable = nullptr;
    Transform* wheel_fr_steerable = nullptr;
    Transform* wheel_rl = nullptr;
    Transform* wheel_rr = nullptr;
    Transform* wheel_rl2 = nullptr;
    Transform* wheel_rr2 = nullptr;
    WheelCollider* wheel_coll_fl = nullptr;
    WheelCollider* wheel_coll_fr = nullptr;
    AudioSource* engine_sound = nullptr;
    Transform* trailer_spawn = nullptr;
    Ref<GameObject> trailer;
    Ref<CharacterJoint> trailer_joint;

    float inputSteer = 0.0f;
    float inputTorque = 0.0f;
    float maxSpeed_toSet = 10.0f;
    bool slowdown_on_turn = false;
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

    // Reactions and lamps.
    BoxCollider* front_trigger = nullptr;
    std::vector<Ref<Collider>> obstacles_in_front;
    bool obstacle = false;
    HeldPlace<TrafficSignal> semafor;
    HeldPlace<TrafficGiveWay> cedeaza_trecerea;
    HeldPlace<TrafficCrossing> caleferata;
    Ref<GameObject> trecere_pietoni;
    Ref<Lane> lane;
    bool checking_lane = false;
    bool lights = false;
    GameObject* farL = nullptr;
    GameObject* farR = nullptr;
    GameObject* poz_spate0 = nullptr;
    GameObject* poz_spate1 = nullptr;
    GameObject* stop0 = nullptr;
    GameObject* stop1 = nullptr;
    std::vector<GameObject*> blinkers_left;
    std::vector<GameObject*> blinkers_right;
    bool blinking_left = false;
    bool blinking_right = false;
    bool stop_blinking = false;
    bool avarii = false;
    float last_update_blinkers = 0.0f;
    float last_update_startblinkers = 0.0f;
    std::uint32_t layermaskFLash = 0;
    bool flashuri = false;
    float last_update_flashuri = 0.0f;
    float last_update_flashuri2 = 0.0f;
    float last_update_front_triggers = 0.0f;

    void Initiate(AI_Traffic* m_trafficScript, Waypoint* m_wp, Transform* m_player, bool m_isTruck);
    void NavigateTowardsWaypoint();
    void SlowDownOnTurn(const Vector3& pos);
    void BlinkCheck(const Vector3& pos);
    void KillMe();
    /// Couples `t` behind the car at `trailer_spawn` by a character joint; it goes back to the pool with the car.
    void AttachTraier(GameObject* t);
    /// One of the ten body colours, drawn with equal chance.
    static Color GetRandomColor();
    void Lights(bool on);
    void StopLights(bool on);
    void TurnSignals(int dir);
    void CheckInFront();

    /// The car is waiting at a stop place it holds (a red signal, a closed crossing, a give-way point, a zebra, a
    /// lane) or behind an obstacle: standing still there is not being stuck.
    bool IsHeld() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

private:
    /// The stop decision for this step: true when a held place decided the throttle.
    bool DecideAtStops();
    /// Whether this car may ignore `other` in its obstacle list: it belongs to a car that waits for this one.
    bool YieldsTo(const Collider& other) const;
    void StartSignal(bool left);
    void StartSignalStop();
    void Blinkers();
    void SweepObstacles();
    void HeadlightFlash();
    void SetAll(const std::vector<GameObject*>& lamps, bool on);
};

} // namespace rh
