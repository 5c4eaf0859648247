/*
 * Keeps a limited number of bikes in a distance band around a focus object. Go only stores the
 * settings; LateUpdate starts a spawn pass every two seconds, and Spawn takes a bike from the pool
 * and raises totalBikes. A bike that leaves reports through BikeRemoved, which lowers the count
 * and so makes room for a later pass. Nothing is placed while player is unset.
 */
#include "traffic/AI_TrafficBikes.h"

#include "platform/core/FrameCosts.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "store/SessionFlags.h"
#include "traffic/AI_Bike.h"
#include "traffic/RoadDriving.h"
#include "traffic/TrafficCounts.h"

#include <algorithm>
#include <string>

namespace rh {

namespace {

constexpr const char* kPoolName = "Traffic";
constexpr int kBikeTemplates = 3;

} // namespace

void AI_TrafficBikes::Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
                         int mcars) {
    main = m_main;
    player = m_player;
    minimumDistance = minDist;
    maximumDistance = maxDist;
    // The caller's number is used as it is, without a choice by device range here.
    maxBikes = mcars;
}

void AI_TrafficBikes::LateUpdate() {
    const float now = Time::time();
    if (now - last_update > 2.0f) {
        // Stored before MyUpdate, so a pass that returns early also uses up its turn.
        last_update = now;
        MyUpdate();
    }
}

void AI_TrafficBikes::MyUpdate() {
    if (SessionFlags::paused || totalBikes >= maxBikes || !player) {
        return;
    }
    const CostScope cost("placing bikes");
    // The limit test reads totalBikes afresh on each call, as Spawn changes it during the pass.
    road_driving::SpawnPass(
        waypoints, player->transform().Position(), minimumDistance, maximumDistance,
        [this] { return totalBikes >= maxBikes; }, [this](Waypoint& node) { Spawn(node); });
}

bool AI_TrafficBikes::CheckSomethingNear(const Transform& w, bool highway) const {
    return road_driving::SomethingNear(w.Position(), highway);
}

void AI_TrafficBikes::Spawn(Waypoint& curr_wp) {
    Waypoint* next = curr_wp.First();
    if (next == nullptr) {
        return;
    }
    // Counted before the pool is asked; the failing exit below takes it back.
    ++totalBikes;
    Transform& node = curr_wp.transform();
    node.LookAt(next->Position());
    const std::string path = "bike" + std::to_string(Random::Range(0, kBikeTemplates));
    GameObject* bike =
        ObjectPool::Get(kPoolName).Spawn(path, node.Position() + Vector3(0.0f, 0.2f, 0.0f), node.Rotation());
    AI_Bike* rider = bike != nullptr ? bike->GetComponent<AI_Bike>() : nullptr;
    if (rider == nullptr) {
        --totalBikes;
        // An object without AI_Bike would have no rider to give it back later.
        if (bike != nullptr) {
            ObjectPool::Get(kPoolName).Despawn(bike);
        }
        return;
    }
    rider->Initiate(this, &curr_wp, player ? &player->transform() : nullptr);
    TrafficCounts& counts = TrafficCounts::Current();
    ++counts.spawned.bikes;
    counts.max_alive.bikes = std::max(counts.max_alive.bikes, totalBikes);
}

void AI_TrafficBikes::DecreaseCars() {
    --totalBikes;
}

void AI_TrafficBikes::BikeRemoved(AI_Bike& bike) {
    (void)bike;
    DecreaseCars();
    ++TrafficCounts::Current().removed.bikes;
}

std::vector<AI_Bike*> AI_TrafficBikes::LiveBikes() const {
    return road_driving::LiveRoadUsers<AI_Bike>(kPoolName);
}

void AI_TrafficBikes::KillAllCars() {
    // The list is a separate vector, so bikes may leave the pool during the loop.
    for (AI_Bike* bike : LiveBikes()) {
        bike->KillMe();
    }
}

void AI_TrafficBikes::ChangeTarget(Transform* p) {
    // With a null target MyUpdate returns at once until a focus is set again.
    player = p != nullptr ? &p->gameObject() : nullptr;
    for (AI_Bike* bike : LiveBikes()) {
        bike->player = p;
    }
}

bool AI_TrafficBikes::IsNight() const {
    return main ? main->IsNight() : false;
}

std::vector<Vector3> AI_TrafficBikes::GetPathPoints(bool local) const {
    std::vector<Vector3> points;
    points.reserve(waypoints.size());
    for (const Ref<Waypoint>& node : waypoints) {
        if (node) {
            points.push_back(local ? node->transform().LocalPosition() : node->Position());
        }
    }
    return points;
}

} // namespace rh
