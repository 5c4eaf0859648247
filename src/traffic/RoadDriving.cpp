/*
 * Works out steering, throttle, speed, stop decisions and spawn points from what is passed in, and
 * keeps no state between calls. In a driving step SideMeasure gives the steering; a held place
 * then becomes a Hold, which Apply writes into the inputs. Only when no place decides does
 * ThrottleBetweenNodes choose the throttle, and VelocityAfter turns the result into a velocity.
 * Spawning is separate: SpawnPass walks a node list and filters it through SpawnCandidate and
 * SomethingNear.
 */
#include "traffic/RoadDriving.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace rh::road_driving {

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float LerpAngle(float from, float to, float t) {
    // fmod leaves a difference within one turn either way, so a single correction is enough. From
    // 350 to 10 the difference is -340, which becomes 20; at t = 0.5 the result is 360, as it is
    // not wrapped back.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

float SideMeasure(const Transform& vehicle, const Vector3& point, Vector3* local) {
    // Without levelling, a height difference would lengthen the vector and weaken the steering. A
    // point 3 to the right and 4 ahead has length 5 and measures 3.
    const Vector3 level(point.x, vehicle.Position().y, point.z);
    const Vector3 v = vehicle.InverseTransformPoint(level);
    if (local != nullptr) {
        *local = v;
    }
    const float length = glm::length(v);
    return length > 1e-6f ? v.x / length * 5.0f : 0.0f;
}

Vector3 VelocityAfter(const Vector3& velocity, float throttle, float target, float dt) {
    const float speed = glm::length(velocity);
    const Vector3 direction = speed > 1e-6f ? velocity / speed : Vector3(0.0f);
    if (throttle > 0.5f) {
        // At speed 5, target 10 and dt 0.02 the speed becomes 5.07. A speed above the target comes
        // down the same way.
        return direction * Lerp(speed, target, 0.7f * dt);
    }
    if (throttle > 0.3f) {
        return direction * Lerp(speed, 4.5f, dt);
    }
    if (throttle > 0.0f) {
        return direction * Lerp(speed, 4.0f, 2.0f * dt);
    }
    // Fading towards a tiny speed rather than zero keeps a direction in the velocity; from an
    // exact zero no throttle could raise it again.
    const Vector3 still = direction * 0.0001f;
    return velocity + (still - velocity) * std::clamp(6.5f * dt, 0.0f, 1.0f);
}

float ThrottleBetweenNodes(bool obstacle, bool slowdown_on_turn, bool slowdown_on_intersection) {
    if (obstacle) {
        return 0.0f;
    }
    // The first match wins, so a turn that is also a junction gives 0.4. That lands in
    // VelocityAfter's 4.5 band, and 0.2 in its band for 4.
    if (slowdown_on_turn) {
        return 0.4f;
    }
    return slowdown_on_intersection ? 0.2f : 1.0f;
}

float SteerFactor(bool highway, float speed, float input_steer) {
    if (highway) {
        return input_steer * (speed > 8.0f ? 0.2f : 1.2f);
    }
    return speed > 4.0f ? input_steer : input_steer * 0.5f;
}

ZoneLimits LimitsOf(int zone, float normal_max_speed, float slow_max_speed, float hw_max_speed) {
    switch (zone) {
    case Waypoint::kLowSpeed:
        return {slow_max_speed, 250};
    case Waypoint::kHighway:
        return {hw_max_speed, 350};
    default:
        return {normal_max_speed, 250};
    }
}

void HoldStill(RigidBody* body, std::initializer_list<WheelCollider*> wheels) {
    if (body != nullptr) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    for (WheelCollider* wheel : wheels) {
        if (wheel != nullptr) {
            wheel->motorTorque = 0.0f;
            // The brake stays on until something else writes the wheel's torques.
            wheel->brakeTorque = 5000.0f;
        }
    }
}

Hold AtSignal(HeldPlace<TrafficSignal>& semafor) {
    if (!semafor) {
        return Hold::kNone;
    }
    if (semafor->IsOn()) {
        // Go is returned once; with the place forgotten, the next step gets kNone and the ordinary
        // throttle rule takes over.
        semafor.Forget();
        return Hold::kGo;
    }
    return Hold::kWait;
}

Hold AtCrossing(HeldPlace<TrafficCrossing>& caleferata) {
    if (!caleferata) {
        return Hold::kNone;
    }
    if (caleferata->TrafficGo()) {
        caleferata.Forget();
        return Hold::kGo;
    }
    return Hold::kWait;
}

Hold AtZebra(Ref<GameObject>& trecere_pietoni) {
    if (!trecere_pietoni) {
        return Hold::kNone;
    }
    // The tag is read at each call, so retagging the volume releases a waiting vehicle.
    if (trecere_pietoni->CompareTag("traffic_stop_trecere")) {
        return Hold::kWait;
    }
    trecere_pietoni.Reset();
    return Hold::kGo;
}

bool Apply(Hold hold, float& input_steer, float& input_torque) {
    switch (hold) {
    case Hold::kWait:
        input_steer = 0.0f;
        input_torque = 0.0f;
        return true;
    case Hold::kGo:
        // The steering is left alone here, so the vehicle pulls away towards its node.
        input_torque = 1.0f;
        return true;
    default:
        return false;
    }
}

bool IsRoadUserTag(const std::string& tag) {
    return tag == "Car" || tag == "Traffic";
}

void AddObstacle(std::vector<Ref<Collider>>& obstacles, Collider& other, const Transform& self) {
    if (other.transform().IsChildOf(self) || &other.transform() == &self) {
        return;
    }
    const Ref<Collider> entry(&other);
    // RemoveObstacle erases a single entry, so a duplicate would go on blocking after the other
    // had left.
    if (std::find(obstacles.begin(), obstacles.end(), entry) == obstacles.end()) {
        obstacles.push_back(entry);
    }
}

void RemoveObstacle(std::vector<Ref<Collider>>& obstacles, Collider& other) {
    const Ref<Collider> entry(&other);
    const auto found = std::find(obstacles.begin(), obstacles.end(), entry);
    if (found != obstacles.end()) {
        obstacles.erase(found);
    }
}

bool SpawnCandidate(const Waypoint& node, const Vector3& focus, float lo, float hi) {
    const Waypoint* next = node.First();
    if (next == nullptr) {
        return false;
    }
    const float d = glm::length(node.Position() - focus);
    const float d2 = glm::length(next->Position() - focus);
    const int coin = Random::Range(0, 2);
    if (!(d > lo && d < hi)) {
        return false;
    }
    // With d = 100 and d2 = 110 the node passes on coin 0 and fails on coin 1. Equal distances
    // fail on both.
    return coin == 0 ? d2 > d : d > d2;
}

bool SomethingNear(const Vector3& position, bool highway) {
    const float radius = highway ? 30.0f : 15.0f;
    for (Collider* collider : Physics::OverlapSphere(position, radius)) {
        if (collider->gameObject().CompareTag("Traffic")) {
            return true;
        }
    }
    return false;
}

void SpawnPass(const std::vector<Ref<Waypoint>>& waypoints, const Vector3& focus, float lo, float hi,
               const std::function<bool()>& full, const std::function<void(Waypoint&)>& spawn) {
    const int count = static_cast<int>(waypoints.size());
    for (int i = 0; i < count; ++i) {
        if (full()) {
            break;
        }
        Waypoint* node = waypoints[static_cast<std::size_t>(i)].Get();
        if (node == nullptr || node->waypoints_next.empty()) {
            continue;
        }
        // The distance test comes first and spares most nodes the physics query.
        if (SpawnCandidate(*node, focus, lo, hi) && !SomethingNear(node->Position(), node->highway_start)) {
            spawn(*node);
        }
        const int k = Random::Range(3, 10);
        // The loop adds one more to the skip. With 20 nodes, i = 10 and k = 8 the next index is
        // 19; with k = 9 the skip would pass the end, so the next is 11.
        if (i + k < count - 1) {
            i += k;
        }
    }
}

} // namespace rh::road_driving
