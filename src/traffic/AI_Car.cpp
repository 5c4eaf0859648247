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

using road_driving::Lerp;
using road_driving::LerpAngle;
using road_driving::SideMeasure;

namespace {

constexpr const char* kTrafficPoolName = "Traffic";
// The wheel meshes are left alone beyond this distance from the focus.
constexpr float kWheelVisualsDistance = 120.0f;
// Below this speed (m/s) the front wheels drive; above it the speed rule alone moves the car.
constexpr float kStartingSpeed = 1.0f;

void SpinWheel(Transform* wheel, float degrees) {
    if (wheel != nullptr) {
        wheel->Rotate(Vector3(degrees, 0.0f, 0.0f));
    }
}

} // namespace

void AI_Car::Awake() {
    if (rigidbody == nullptr) {
        rigidbody = gameObject().GetComponent<RigidBody>();
    }
    obstacles_in_front.clear();
}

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
    hw_max_speed = isTruck ? 11.0f : static_cast<float>(Random::Range(15, 25));
    obstacles_in_front.clear();
    obstacle = false;
    Lights(lights);
    SetAll(blinkers_left, false);
    SetAll(blinkers_right, false);
    go = true;
}

void AI_Car::FixedUpdate() {
    if (!go) {
        return;
    }
    if (SessionFlags::paused) {
        // A paused game holds every car where it is, rolling ones too.
        road_driving::HoldStill(rigidbody, {wheel_coll_fl, wheel_coll_fr});
        return;
    }
    NavigateTowardsWaypoint();
    if (!go || rigidbody == nullptr) {
        return; // removed at a dead end
    }
    const bool highway = zone == Waypoint::kHighway;
    maxSpeed_toSet = highway ? max_speed_allowed - 25.0f * std::abs(inputSteer) : max_speed_allowed;

    const float dt = Time::fixedDeltaTime();
    rigidbody->SetVelocity(road_driving::VelocityAfter(rigidbody->velocity(), inputTorque, maxSpeed_toSet, dt));
    const float speed = glm::length(rigidbody->velocity());

    if (!obstacle) {
        const float factor = road_driving::SteerFactor(highway, speed, inputSteer);
        wheel_steer_factor = factor;
        for (WheelCollider* wheel : {wheel_coll_fl, wheel_coll_fr}) {
            if (wheel != nullptr) {
                wheel->steerAngle = factor * 15.0f;
            }
        }
    }
    for (WheelCollider* wheel : {wheel_coll_fl, wheel_coll_fr}) {
        if (wheel == nullptr) {
            continue;
        }
        if (inputTorque > 0.0f) {
            // Our tyres pass the drive on in full, so the torque only gets a standing car rolling; once it moves
            // the imposed speed rules, as it would were the tyres to slip.
            wheel->motorTorque = speed < kStartingSpeed ? (highway ? 15000.0f : 7000.0f) : 0.0f;
            wheel->brakeTorque = 0.0f;
        } else {
            wheel->motorTorque = 0.0f;
            wheel->brakeTorque = 50.0f;
        }
    }
    if (inputTorque <= 0.0f && highway) {
        rigidbody->SetVelocity(rigidbody->velocity() * (1.0f - std::clamp(dt, 0.0f, 1.0f)));
    }

    if (player && glm::length(player->Position() - transform().Position()) < kWheelVisualsDistance) {
        const float spin = 2.5f * speed;
        wheel_rotation = Vector3(spin, 0.0f, 0.0f);
        for (Transform* wheel : {wheel_fl_steerable, wheel_fr_steerable, wheel_rl, wheel_rr, wheel_rl2, wheel_rr2}) {
            SpinWheel(wheel, spin);
        }
        for (Transform* pivot : {wheel_fl, wheel_fr}) {
            if (pivot == nullptr) {
                continue;
            }
            const Vector3 angles = pivot->LocalEulerAngles();
            pivot->SetLocalEulerAngles(
                Vector3(angles.x, LerpAngle(angles.y, wheel_steer_factor * 15.0f, 2.0f * dt), 0.0f));
        }
    }
    current_speed = glm::length(rigidbody->velocity());
}

void AI_Car::NavigateTowardsWaypoint() {
    Waypoint* node = curr_waypoint.Get();
    if (node == nullptr) {
        return;
    }
    if (node->waypoints_next.empty()) {
        KillMe();
        return;
    }
    waypoint_passed = node->is_intersection ? 5.0f : (zone == Waypoint::kHighway ? 3.5f : 4.0f);
    Vector3 local(0.0f);
    const float side = SideMeasure(transform(), node->Position(), &local);
    const bool reached = glm::length(local) < waypoint_passed ||
                         glm::length(node->Position() - transform().Position()) < waypoint_passed;
    if (!reached) {
        inputSteer = side;
        if (DecideAtStops()) {
            return;
        }
        inputTorque = road_driving::ThrottleBetweenNodes(obstacle, slowdown_on_turn, slowdown_on_intersection);
        return;
    }

    Waypoint* first = node->First();
    if (first != nullptr && first->waypoints_next.size() > 1) {
        const int k = static_cast<int>(first->waypoints_next.size());
        intersection_next_wp = Random::Range(0, k);
        if (Waypoint* branch = first->waypoints_next[static_cast<std::size_t>(intersection_next_wp)].Get()) {
            BlinkCheck(branch->Position());
        }
    }
    if (node->waypoints_next.size() == 1) {
        curr_waypoint = first;
        Waypoint* g = first != nullptr ? first->First() : nullptr;
        if (g != nullptr && !g->is_intersection) {
            Waypoint* h = g->First();
            if (h != nullptr && !h->is_intersection) {
                SlowDownOnTurn(h->Position());
            }
        }
    } else if (intersection_next_wp < static_cast<int>(node->waypoints_next.size())) {
        curr_waypoint = node->waypoints_next[static_cast<std::size_t>(intersection_next_wp)];
        StartSignalStop();
    }
    if (Waypoint* now = curr_waypoint.Get()) {
        zone = now->ZoneAfter(zone);
    }
}

void AI_Car::SlowDownOnTurn(const Vector3& pos) {
    slowdown_on_turn = std::abs(SideMeasure(transform(), pos)) > 1.5f;
}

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
    const road_driving::ZoneLimits limits =
        road_driving::LimitsOf(zone, normal_max_speed, slow_max_speed, hw_max_speed);
    max_speed_allowed = limits.max_speed;
    despawn_distance = limits.despawn_distance;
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
    if (now - lastTime > 3.0f) {
        lastTime = now;
        if (go && glm::length(player->Position() - transform().Position()) > static_cast<float>(despawn_distance)) {
            KillMe();
            return;
        }
        if (trafficScript != nullptr) {
            Lights(trafficScript->IsNight());
        }
    }
    if (engine_sound != nullptr) {
        engine_sound->volume = std::clamp(current_speed * 0.08f, 0.0f, 1.0f);
    }
}

void AI_Car::KillMe() {
    if (rigidbody != nullptr) {
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    semafor.Forget();
    cedeaza_trecerea.Forget();
    caleferata.Forget();
    trecere_pietoni.Reset();
    lane.Reset();
    obstacles_in_front.clear();
    obstacle = false;
    if (GameObject* coupled = trailer.Get()) {
        Destroy(trailer_joint.Get());
        trailer_joint.Reset();
        if (auto* body = coupled->GetComponent<RigidBody>()) {
            body->SetVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
        }
        ObjectPool::Get(kTrafficPoolName).Despawn(coupled);
        trailer.Reset();
    }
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
    return kPalette[Random::Range(0, 10)];
}

} // namespace rh
