#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "traffic/CheckLane.h"
#include "traffic/HeldPlace.h"
#include "traffic/RoadVehicle.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/Waypoint.h"

#include <array>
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
/// pool far from the focus or at a dead end. Uses Awake, Start, FixedUpdate (its road vehicle's), LateUpdate,
/// trigger and contact events.
class AI_Car : public RoadVehicle {
public:
    AI_Car();

    AI_Traffic* trafficScript = nullptr;
    bool isTruck = false;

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
    Transform* trailer_spawn = nullptr;
    Ref<GameObject> trailer;
    Ref<CharacterJoint> trailer_joint;

    // Reactions and lamps.
    HeldPlace<TrafficGiveWay> cedeaza_trecerea;
    Ref<Lane> lane;
    bool checking_lane = false;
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
    void BlinkCheck(const Vector3& pos);
    void KillMe() override;
    /// Couples `t` behind the car at `trailer_spawn` by a character joint; it goes back to the pool with the car.
    void AttachTraier(GameObject* t);
    /// One of the ten body colours, drawn with equal chance.
    static Color GetRandomColor();
    void Lights(bool on) override;
    void StopLights(bool on);
    void TurnSignals(int dir);
    void CheckInFront();

    /// A red signal, a closed crossing, a give-way point, a zebra or a lane holds the car.
    bool HoldsStopPlace() const override;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

protected:
    bool DecideAtStops() override;
    void BranchDrawn(const Waypoint& branch) override;
    void BranchTaken() override;
    std::array<WheelCollider*, 2> HeldWheels() const override;
    void SteerWheels(float factor, float dt) override;
    void DriveWheels(bool driving, float speed, bool highway) override;
    void NightCheck() override;
    void TurnWheelMeshes(float spin, float dt) override;

private:
    void StartSignal(bool left);
    void StartSignalStop();
    void Blinkers();
    void SweepObstacles();
    void HeadlightFlash();
    void SetAll(const std::vector<GameObject*>& lamps, bool on);
};

} // namespace rh
