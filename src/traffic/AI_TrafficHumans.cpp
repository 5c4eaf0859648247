/*
 * Keeps walkers on sidewalk segments stored as pairs of points. The fill started by Go and the
 * timed passes from LateUpdate differ in their distance band; both hand segments to TrySegment,
 * which picks a random point, tests distance and free space and lets Spawn place the walker.
 * totalHumans limits both and goes down when DecreaseCars is called. The pool's name is the one
 * cars and bikes use too, so live walkers are picked out by component.
 */
#include "traffic/AI_TrafficHumans.h"

#include "platform/core/FrameCosts.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "traffic/AI_Human.h"
#include "traffic/TrafficCounts.h"

#include <algorithm>

namespace rh {

namespace {

constexpr float kPassSeconds = 2.0f;
constexpr float kFillInner = 15.0f;
constexpr float kFillOuter = 50.0f;
constexpr float kClearRadius = 5.0f;

} // namespace

void AI_TrafficHumans::Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist) {
    main = m_main;
    player = m_player;
    minimumDistance = minDist;
    maximumDistance = maxDist;
    // The top tier keeps the scene's own number.
    switch (Level::GetDeviceRange()) {
    case 2:
        maxHumans = 10;
        break;
    case 3:
        maxHumans = 15;
        break;
    default:
        break;
    }
    // Comes last because the fill reads player and maxHumans.
    SpawnAroundPlayer();
}

Vector3 AI_TrafficHumans::LerpByDistance(const Vector3& A, const Vector3& B, float x) {
    const Vector3 along = B - A;
    const float length = glm::length(along);
    // Two equal ends would otherwise divide by zero.
    if (length <= 0.0f) {
        return A;
    }
    // x is a length, not a fraction, and is not clamped: from (0, 0, 0) towards (10, 0, 0), x = 4
    // gives (4, 0, 0).
    return A + along * (x / length);
}

bool AI_TrafficHumans::CheckSomethingNear(const Vector3& w) const {
    const std::vector<Collider*> near = Physics::OverlapSphere(w, kClearRadius);
    return std::any_of(near.begin(), near.end(),
                       [](const Collider* c) { return c->gameObject().CompareTag(AI_Human::kTag); });
}

// Callers make sure that player is set and that i + 1 is a valid index.
void AI_TrafficHumans::TrySegment(std::size_t i, float inner, float outer) {
    const Vector3& a = waypoints[i];
    const Vector3& b = waypoints[i + 1];
    const Vector3 focus = player->transform().Position();
    // Only the first end is held against the band; the chosen point may lie nearer or farther.
    const float d = glm::length(focus - a);
    if (!(inner < d && d < outer)) {
        return;
    }
    const Vector3 p = LerpByDistance(a, b, Random::Range(0.0f, glm::length(b - a)));
    // A walker put down beyond its own removal distance would be taken back at its first check: the far end of the
    // band would only churn the pool and hold the count down.
    if (glm::length(focus - p) >= despawn_distance) {
        return;
    }
    if (!CheckSomethingNear(p)) {
        Spawn(p, a, b);
    }
}

void AI_TrafficHumans::SpawnAroundPlayer() {
    if (!player) {
        return;
    }
    const CostScope cost("walkers");
    // Steps by two, one segment at a time. With five points i takes 0 and 2, and the unpaired last
    // point is ignored.
    for (std::size_t i = 0; i + 1 < waypoints.size() && totalHumans < maxHumans; i += 2) {
        TrySegment(i, kFillInner, kFillOuter);
    }
}

void AI_TrafficHumans::MyUpdate() {
    if (SessionFlags::paused || totalHumans >= maxHumans || !player) {
        return;
    }
    const CostScope cost("walkers");
    for (std::size_t i = 0; i + 1 < waypoints.size(); i += 2) {
        // Tested before each segment, since Spawn may have raised the count.
        if (totalHumans >= maxHumans) {
            return;
        }
        TrySegment(i, minimumDistance, maximumDistance);
    }
}

void AI_TrafficHumans::Spawn(const Vector3& spawn_pos, const Vector3& wp_0, const Vector3& wp_1) {
    const int k = Random::Range(0, kTemplateCount);
    // An identity rotation; the walker gets its two segment ends through Initiate.
    GameObject* walker = ObjectPool::Get(kPool).Spawn(TemplatePath(k), spawn_pos, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    AI_Human* human = walker != nullptr ? walker->GetComponent<AI_Human>() : nullptr;
    if (human == nullptr) {
        // Counted only once it walks: a missing template must not hold a place in the count for ever.
        if (walker != nullptr) {
            ObjectPool::Get(kPool).Despawn(walker);
        }
        return;
    }
    // Raised before Initiate, so the walker is already in the count when it starts.
    ++totalHumans;
    ++spawned;
    max_alive = std::max(max_alive, totalHumans);
    TrafficCounts& counts = TrafficCounts::Current();
    ++counts.spawned.walkers;
    counts.max_alive.walkers = std::max(counts.max_alive.walkers, totalHumans);
    human->Initiate(this, wp_0, wp_1, player ? &player->transform() : nullptr);
}

void AI_TrafficHumans::DecreaseCars() {
    --totalHumans;
    // The removal figures are kept here too, so call this once for each walker given back.
    ++removed;
    ++TrafficCounts::Current().removed.walkers;
}

std::vector<AI_Human*> AI_TrafficHumans::LiveHumans() const {
    std::vector<AI_Human*> live;
    for (GameObject* instance : ObjectPool::Get(kPool).SpawnedInstances()) {
        if (AI_Human* human = instance->GetComponent<AI_Human>()) {
            live.push_back(human);
        }
    }
    return live;
}

void AI_TrafficHumans::KillAllCars() {
    for (AI_Human* human : LiveHumans()) {
        human->KillMe();
    }
}

void AI_TrafficHumans::ChangeTarget(Transform* p) {
    // With a null target both placing methods return at once.
    player = p != nullptr ? &p->gameObject() : nullptr;
    for (AI_Human* human : LiveHumans()) {
        human->player = p;
    }
}

std::vector<Vector3> AI_TrafficHumans::GetPathPoints(bool local) const {
    if (!local) {
        return waypoints;
    }
    std::vector<Vector3> points;
    points.reserve(waypoints.size());
    for (const Vector3& point : waypoints) {
        // The stored points are in world space, hence the conversion.
        points.push_back(transform().InverseTransformPoint(point));
    }
    return points;
}

void AI_TrafficHumans::LateUpdate() {
    if (Time::time() - last_update > kPassSeconds) {
        last_update = Time::time();
        MyUpdate();
    }
}

} // namespace rh
