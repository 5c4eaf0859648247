/*
 * Readies a pooled car for a trip, gives its road vehicle the car's own handling of wheels and
 * junction signals, and hands the car back with its trailer at the end. `Initiate` clears motion,
 * obstacles and lamps and raises `go`; `KillMe` lowers it and tells the spawner. In between,
 * `LateUpdate` does each frame's work through the lamp and reaction methods in
 * AI_Car_Reactions.cpp, which share the signal flags and `slowdown_on_intersection` with the
 * branch hooks here.
 */
#include "traffic/AI_Car.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "traffic/AI_Traffic.h"
#include "traffic/RoadDriving.h"

#include <algorithm>
#include <cmath>

namespace rh {

using road_driving::SideMeasure;

namespace {

constexpr const char* kTrafficPoolName = "Traffic";

} // namespace

AI_Car::AI_Car() : RoadVehicle({5.0f, 3.5f, 4.0f}) {}

void AI_Car::Awake() {
    if (rigidbody == nullptr) {
        rigidbody = gameObject().GetComponent<RigidBody>();
    }
    obstacles_in_front.clear();
}

// Thins the car out by device range: at 1 it loses only its shadow, at 0 or below its engine sound
// stops as well. The pointer is cleared so that nothing reaches the destroyed shadow.
void AI_Car::Start() {
    const int range = Level::GetDeviceRange();
    if (range <= 1 && shadow != nullptr) {
        Destroy(shadow);
        shadow = nullptr;
    }
    if (range <= 0 && engine_sound != nullptr) {
        engine_sound->Stop();
    }
}

void AI_Car::Initiate(AI_Traffic* m_trafficScript, Waypoint* m_wp, Transform* m_player, bool m_isTruck) {
    if (rigidbody != nullptr) {
        // The truck flag read here is the one the previous trip left.
        rigidbody->SetCenterOfMass(isTruck ? Vector3(0.0f, 0.1f, 1.0f) : Vector3(0.0f, 0.1f, 0.0f));
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    avarii = false;
    slowdown_on_turn = false;
    slowdown_on_intersection = false;
    trafficScript = m_trafficScript;
    curr_waypoint = m_wp;
    player = m_player;
    isTruck = m_isTruck;
    // The integer range leaves out its upper bound, so a car draws a whole number from 15 to 24,
    // while a truck is fixed at 11.
    hw_max_speed = isTruck ? 11.0f : static_cast<float>(Random::Range(15, 25));
    obstacles_in_front.clear();
    obstacle = false;
    Lights(lights);
    SetAll(blinkers_left, false);
    SetAll(blinkers_right, false);
    go = true;
}

std::array<WheelCollider*, 2> AI_Car::HeldWheels() const {
    return {wheel_coll_fl, wheel_coll_fr};
}

void AI_Car::SteerWheels(float factor, float dt) {
    (void)dt;
    for (WheelCollider* wheel : {wheel_coll_fl, wheel_coll_fr}) {
        if (wheel != nullptr) {
            wheel->steerAngle = factor * 15.0f;
        }
    }
}

void AI_Car::DriveWheels(bool driving, float speed, bool highway) {
    for (WheelCollider* wheel : {wheel_coll_fl, wheel_coll_fr}) {
        if (wheel == nullptr) {
            continue;
        }
        if (driving) {
            // Our tyres pass the drive on in full, so the torque only gets a standing car rolling; once it moves
            // the imposed speed rules, as it would were the tyres to slip.
            wheel->motorTorque = speed < kStartingSpeed ? (highway ? 15000.0f : 7000.0f) : 0.0f;
            wheel->brakeTorque = 0.0f;
        } else {
            // Each branch writes both torques, so a wheel that changes from driving to holding
            // keeps no drive from the step before.
            wheel->motorTorque = 0.0f;
            wheel->brakeTorque = 50.0f;
        }
    }
}

void AI_Car::TurnWheelMeshes(float spin, float dt) {
    for (Transform* wheel : {wheel_fl_steerable, wheel_fr_steerable, wheel_rl, wheel_rr, wheel_rl2, wheel_rr2}) {
        SpinWheel(wheel, spin);
    }
    TurnPivot(wheel_fl, dt);
    TurnPivot(wheel_fr, dt);
}

void AI_Car::BranchDrawn(const Waypoint& branch) {
    BlinkCheck(branch.Position());
}

// The signal outlasts the turn: this only stamps the time, and `Blinkers` ends the signal a little
// over 3 seconds later.
void AI_Car::BranchTaken() {
    StartSignalStop();
}

// Offsets from -1.5 to 1.5 count as straight on and change nothing. A branch at -2 signals left
// and one at 2 signals right, and both slow the car for the junction.
void AI_Car::BlinkCheck(const Vector3& pos) {
    const float side = SideMeasure(transform(), pos);
    if (side < -1.5f) {
        StartSignal(true);
        slowdown_on_intersection = true;
    } else if (side > 1.5f) {
        StartSignal(false);
        slowdown_on_intersection = true;
    }
}

void AI_Car::LateUpdate() {
    if (SessionFlags::paused || !player) {
        return;
    }
    TakeZoneLimits();
    // Runs before `CheckInFront`, so a flash that starts there first reaches the lamps on the next
    // frame.
    HeadlightFlash();
    CheckInFront();
    const float now = Time::time();
    if (now - last_update_front_triggers > 2.0f) {
        last_update_front_triggers = now;
        SweepObstacles();
    }
    if (lastTime == 0.0f) {
        lastTime = now;
    }
    Blinkers();
    if (EveryThreeSeconds(now)) {
        return;
    }
    EngineVolume();
}

void AI_Car::NightCheck() {
    if (trafficScript != nullptr) {
        Lights(trafficScript->IsNight());
    }
}

void AI_Car::KillMe() {
    StopAndForget();
    cedeaza_trecerea.Forget();
    lane.Reset();
    if (GameObject* coupled = trailer.Get()) {
        // The joint goes first, so the trailer returns to the pool at rest and no longer tied to
        // this car.
        Destroy(trailer_joint.Get());
        trailer_joint.Reset();
        if (auto* body = coupled->GetComponent<RigidBody>()) {
            body->SetVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
        }
        ObjectPool::Get(kTrafficPoolName).Despawn(coupled);
        trailer.Reset();
    }
    // `go` is remembered before it is cleared, so the spawner hears of a removal only for a car
    // that was on a trip, and a repeated call does not report it twice.
    const bool was_driving = go;
    go = false;
    if (trafficScript != nullptr && was_driving) {
        trafficScript->CarRemoved(*this);
    }
    ObjectPool::Get(kTrafficPoolName).Despawn(&gameObject());
}

void AI_Car::AttachTraier(GameObject* t) {
    if (t == nullptr) {
        return;
    }
    trailer = t;
    auto& joint = gameObject().AddComponent<CharacterJoint>();
    trailer_joint = &joint;
    joint.anchor = trailer_spawn != nullptr ? trailer_spawn->LocalPosition() : Vector3(0.0f);
    joint.axis = Vector3(1.0f, 0.0f, 0.0f);
    joint.autoConfigureConnectedAnchor = true;
    joint.swingAxis = Vector3(0.0f, 1.0f, 0.0f);
    joint.connectedBody = t->GetComponent<RigidBody>();
    // With the twist axis along local x and the swing axis along y, the trailer may swing 120
    // degrees sideways and pitch 20 degrees either way, with no second swing.
    joint.swing1Limit.limit = 120.0f;
    joint.swing2Limit.limit = 0.0f;
    joint.highTwistLimit.limit = 20.0f;
    joint.lowTwistLimit.limit = -20.0f;
}

Color AI_Car::GetRandomColor() {
    static constexpr Color kPalette[] = {
        {0.98f, 0.075f, 0.075f},  {0.275f, 0.486f, 0.98f},  {0.961f, 0.898f, 0.722f}, {0.851f, 0.961f, 0.722f},
        {0.722f, 0.961f, 0.918f}, {0.541f, 0.486f, 0.431f}, {0.941f, 0.941f, 0.941f}, {0.09f, 0.09f, 0.09f},
        {0.859f, 0.059f, 0.029f}, {0.549f, 0.549f, 0.549f},
    };
    // The bound 10 is excluded and must match the palette's length: indices 0 to 9 cover its ten
    // entries.
    return kPalette[Random::Range(0, 10)];
}

} // namespace rh
