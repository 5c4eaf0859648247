#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "traffic/HeldPlace.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/Waypoint.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Collider;
class GameObject;
class RigidBody;
class Transform;
class WheelCollider;

/// The driving rules cars and bikes share: how far a point lies off the nose, and how the throttle moves the
/// speed along the direction of travel.
namespace road_driving {

/// The side measure of `point` for a vehicle at `vehicle`: the sideways part of the point in the vehicle's frame
/// (taken at the vehicle's own height) over its distance, times 5; -5 to 5, positive to the right. Also gives that
/// local vector, whose length says how near the point is.
float SideMeasure(const Transform& vehicle, const Vector3& point, Vector3* local = nullptr);

/// The velocity after one physics step of `dt` at `throttle`: above 0.5 the speed closes on `target` (0.7 a
/// second), above 0.3 on 4.5, above 0 on 4 (2 a second); at 0 or less the velocity fades towards standing still
/// (6.5 a second). The direction of travel never changes; a standing vehicle stays standing.
Vector3 VelocityAfter(const Vector3& velocity, float throttle, float target, float dt);

/// t clamped to 0..1.
float Lerp(float a, float b, float t);
/// Degrees from `from` towards `to` the short way round; t clamped to 0..1.
float LerpAngle(float from, float to, float t);

/// The wheels' steering factor for the steering input at `speed`: gentle at speed on the highway, halved at town
/// speeds below 4.
float SteerFactor(bool highway, float speed, float input_steer);
/// The throttle between nodes when nothing holds the vehicle: none behind an obstacle, less before a curve and
/// less still at a junction.
float ThrottleBetweenNodes(bool obstacle, bool slowdown_on_turn, bool slowdown_on_intersection);
/// The vehicles of one kind out of the pool and driving.
template <typename T>
std::vector<T*> LiveRoadUsers(std::string_view pool);

/// A zone's top speed and the distance from the focus beyond which a vehicle goes back to the pool.
struct ZoneLimits {
    float max_speed = 0.0f;
    int despawn_distance = 250;
};
ZoneLimits LimitsOf(int zone, float normal_max_speed, float slow_max_speed, float hw_max_speed);

/// A paused game holds the vehicle where it stands: no velocity, no drive, the brakes on.
void HoldStill(RigidBody* body, std::initializer_list<WheelCollider*> wheels);

/// What a held stop place decides this step. A place that lets the vehicle go is forgotten.
enum class Hold { kNone, kWait, kGo };
Hold AtSignal(HeldPlace<TrafficSignal>& semafor);
Hold AtCrossing(HeldPlace<TrafficCrossing>& caleferata);
/// A zebra holds while its stop volume keeps the tag "traffic_stop_trecere".
Hold AtZebra(Ref<GameObject>& trecere_pietoni);
/// Waiting drops the steering and the throttle; going gives full throttle. False for `kNone`.
bool Apply(Hold hold, float& input_steer, float& input_torque);

/// Colliders tagged "Car" or "Traffic" are obstacles to a road user.
bool IsRoadUserTag(const std::string& tag);
/// Adds `other` to `obstacles` once, unless it is part of `self` (a vehicle's own body sits in its front volume).
void AddObstacle(std::vector<Ref<Collider>>& obstacles, Collider& other, const Transform& self);
void RemoveObstacle(std::vector<Ref<Collider>>& obstacles, Collider& other);

/// Is `node` a spawn candidate for the band (lo, hi) around `focus`? Draws the direction coin: 0 wants the road
/// to lead away from the focus, 1 towards it.
bool SpawnCandidate(const Waypoint& node, const Vector3& focus, float lo, float hi);
/// A collider tagged "Traffic" lies within 15 of `position` (30 when `highway`).
bool SomethingNear(const Vector3& position, bool highway);
/// One pass over a spawn list: every candidate node of the band with nothing near is handed to `spawn` until
/// `full` holds, looking at one node in four to ten at offsets that differ from pass to pass.
void SpawnPass(const std::vector<Ref<Waypoint>>& waypoints, const Vector3& focus, float lo, float hi,
               const std::function<bool()>& full, const std::function<void(Waypoint&)>& spawn);

template <typename T>
std::vector<T*> LiveRoadUsers(std::string_view pool) {
    std::vector<T*> live;
    for (GameObject* instance : ObjectPool::Get(pool).SpawnedInstances()) {
        if (T* user = instance->GetComponent<T>(); user != nullptr && user->go) {
            live.push_back(user);
        }
    }
    return live;
}

} // namespace road_driving

} // namespace rh
