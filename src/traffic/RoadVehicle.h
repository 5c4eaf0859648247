#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "traffic/HeldPlace.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/Waypoint.h"

#include <array>
#include <vector>

namespace rh {

class AudioSource;
class BoxCollider;
class Collider;
class RigidBody;
class WheelCollider;

/// What a car and a bike have in common: the fields of a vehicle driving the road network, and the physics step
/// that reaches node after node, imposes the speed along the direction of travel and steers at the node. The car
/// and the bike fill in their own wheels, reach radii, stop places and what they do at a branch. Uses FixedUpdate.
class RoadVehicle : public Component {
public:
    float current_speed = 0.0f;
    int despawn_distance = 250;
    float waypoint_passed = 1.0f;
    int intersection_next_wp = 0;

    RigidBody* rigidbody = nullptr;
    GameObject* shadow = nullptr;
    BoxCollider* front_trigger = nullptr;
    AudioSource* engine_sound = nullptr;
    bool lights = false;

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

    std::vector<Ref<Collider>> obstacles_in_front;
    bool obstacle = false;
    HeldPlace<TrafficSignal> semafor;
    HeldPlace<TrafficCrossing> caleferata;
    Ref<GameObject> trecere_pietoni;

    /// Steers at the current node and chooses the throttle, or moves on to the next node when it is reached.
    void NavigateTowardsWaypoint();
    void SlowDownOnTurn(const Vector3& pos);
    virtual void KillMe() = 0;
    /// Headlights and rear lamps.
    virtual void Lights(bool on) = 0;
    /// Waiting at a stop place it holds, or behind an obstacle: standing still there is not being stuck.
    bool IsHeld() const { return obstacle || HoldsStopPlace(); }
    /// A stop place holds the vehicle: one it holds has not let it go yet.
    virtual bool HoldsStopPlace() const;

    void FixedUpdate() final;

protected:
    /// How near a node counts as reached: at a junction node, on the highway, elsewhere.
    struct ReachRadii {
        float junction = 0.0f;
        float highway = 0.0f;
        float other = 0.0f;
    };
    explicit RoadVehicle(ReachRadii reach) : reach_(reach) {}

    /// The stop decision for this step: true when a held place decided the throttle.
    virtual bool DecideAtStops();
    /// The branch of the coming branching node was just drawn (one node early).
    virtual void BranchDrawn(const Waypoint& branch) { (void)branch; }
    /// The vehicle just turned onto the branch it drew.
    virtual void BranchTaken() {}
    /// The wheels a paused game brakes.
    virtual std::array<WheelCollider*, 2> HeldWheels() const = 0;
    /// Sets the wheel colliders' steering for the factor (only while nothing is in front).
    virtual void SteerWheels(float factor, float dt) = 0;
    /// Sets the wheel colliders' torques for this step.
    virtual void DriveWheels(bool driving, float speed, bool highway) = 0;
    /// After the torques: what else moves with the speed (a rider).
    virtual void AfterDrive(float speed) { (void)speed; }
    /// The lamps follow the session's night test, asked through the spawner (left as they are without one).
    virtual void NightCheck() = 0;
    /// Spins the wheel meshes by `spin` degrees and turns the steering pivots, near the focus only.
    virtual void TurnWheelMeshes(float spin, float dt) = 0;

    // Below this speed (m/s) the driven wheels get their torque; above it the speed rule alone moves the vehicle.
    static constexpr float kStartingSpeed = 1.0f;
    /// Spins a wheel mesh about its axle.
    static void SpinWheel(Transform* wheel, float degrees);
    /// Turns a steering pivot towards the wheels' steering angle, keeping its roll at 0.
    void TurnPivot(Transform* pivot, float dt) const;

    /// The signal, level crossing and zebra a vehicle holds on entering their volumes and forgets on leaving, and
    /// the road users it queues behind. True when `other`'s tag was one of them.
    bool EnterCommonVolume(Collider& other);
    bool LeaveCommonVolume(Collider& other);
    /// Drops the obstacles that went back to the pool, then sets `obstacle`: something in front that does not wait
    /// for this vehicle to go first.
    void RefreshObstacle();
    /// The zone's limits, taken in the late per-frame step.
    void TakeZoneLimits();
    /// The 3-second check of the late per-frame step: back to the pool when the focus is farther than the removal
    /// distance (true then), else the headlights follow the night.
    bool EveryThreeSeconds(float now);
    void EngineVolume();
    /// Standing still, every stop place and obstacle forgotten, for the way back to the pool.
    void StopAndForget();

private:
    /// Whether this vehicle may drive through `other`, an obstacle in its list: `other` belongs to a road user that
    /// waits for this one, directly or round a ring of others, and this one goes first in that ring: one that no
    /// stop place holds, and of those the lowest handle. Two that wait on each other (nose to nose in a junction),
    /// or three round a junction, would otherwise stand there for ever, and so would one that went first while a
    /// give-way point holds it.
    bool GoesFirstPast(const Collider& other) const;

    ReachRadii reach_;
};

} // namespace rh
