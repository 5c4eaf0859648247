/*
 * Keeps a limited number of cars around a focus object and watches the road for trouble. Go starts
 * a fill close to the focus, which LateUpdate carries on over later frames beside its timed spawn
 * passes over the wider band and its checks for stuck or overlapping road users. Both ways of
 * placing end in Spawn, which raises totalCars; a departing car lowers it through CarRemoved, so
 * that count decides whether there is room. Nothing is placed while player is unset.
 */
#include "traffic/AI_Traffic.h"

#include "platform/core/FrameCosts.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "traffic/AI_Car.h"
#include "traffic/RoadDriving.h"
#include "traffic/TrafficCounts.h"

#include <algorithm>
#include <string>

namespace rh {

namespace {

constexpr const char* kPoolName = "Traffic";
constexpr int kCarTemplates = 9;
// Placing a car wakes its body, wheels and lamps (over a millisecond on a weak phone): the start-up fill spreads its
// cars over frames so the scene's first frame does not pay for all of them.
constexpr int kFillPerFrame = 3;

} // namespace

void AI_Traffic::Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist,
                    bool m_allowTrucks) {
    (void)m_allowTrucks;
    main = m_main;
    player = m_player;
    minimumDistance = minDist;
    maximumDistance = maxDist;
    allow_trucks = false;
    switch (Level::GetDeviceRange()) {
    case -1:
        maxCars = 5;
        break;
    case 0:
    case 1:
    case 2:
        maxCars = 10;
        break;
    case 3:
        maxCars = 15;
        break;
    default:
        break; // the top tier keeps the scene's value
    }
    // Needs player and maxCars set first. The fill has its own band of 15 to 50 and ignores the
    // two distances stored above.
    SpawnAroundPlayer();
}

bool AI_Traffic::Candidate(const Waypoint& node, float lo, float hi) const {
    return player && road_driving::SpawnCandidate(node, player->transform().Position(), lo, hi);
}

// Each call walks the list from its start; nodes filled a frame earlier are passed over while
// traffic is near them. With maxCars 10, no cars yet and plenty of free nodes, successive frames
// place 3, 3, 3 and 1.
void AI_Traffic::SpawnAroundPlayer() {
    const CostScope cost("placing cars");
    filling_ = false;
    int placed = 0;
    for (const Ref<Waypoint>& entry : waypoints) {
        if (totalCars >= maxCars) {
            break;
        }
        Waypoint* node = entry.Get();
        if (node == nullptr || node->waypoints_next.empty()) {
            continue;
        }
        if (Candidate(*node, 15.0f, 50.0f) && !CheckSomethingNear(node->transform(), node->highway_start)) {
            // Reached when a fourth node qualifies, not after the third car, so with no further
            // node the fill ends in this frame.
            if (placed == kFillPerFrame) {
                filling_ = true;
                break;
            }
            Spawn(*node);
            ++placed;
        }
    }
}

void AI_Traffic::LateUpdate() {
    if (filling_ && !SessionFlags::paused) {
        SpawnAroundPlayer();
    }
    const float now = Time::time();
    // The time is stored whatever the pass does, so one skipped while paused is not retried before
    // two more seconds have gone.
    if (now - last_update > 2.0f) {
        last_update = now;
        MyUpdate();
    }
    if (now - last_watch_ >= 1.0f) {
        last_watch_ = now;
        Watch();
    }
}

void AI_Traffic::MyUpdate() {
    if (SessionFlags::paused || totalCars >= maxCars || !player) {
        return;
    }
    const CostScope cost("placing cars");
    // The limit is a callback because Spawn raises totalCars during the pass.
    road_driving::SpawnPass(
        waypoints, player->transform().Position(), minimumDistance, maximumDistance,
        [this] { return totalCars >= maxCars; }, [this](Waypoint& node) { Spawn(node); });
}

bool AI_Traffic::CheckSomethingNear(const Transform& w, bool highway) const {
    return road_driving::SomethingNear(w.Position(), highway);
}

void AI_Traffic::Spawn(Waypoint& curr_wp) {
    Waypoint* next = curr_wp.First();
    if (next == nullptr) {
        return;
    }
    ++totalCars;
    Transform& node = curr_wp.transform();
    // Turns the waypoint itself towards its successor, and the car takes over that rotation.
    node.LookAt(next->Position());
    const std::string path = "traffic" + std::to_string(Random::Range(0, kCarTemplates));
    GameObject* car =
        ObjectPool::Get(kPoolName).Spawn(path, node.Position() + Vector3(0.0f, 0.2f, 0.0f), node.Rotation());
    // Null when the pool gave nothing or the object has no AI_Car. No driver means no later
    // CarRemoved, so the count is taken back here.
    AI_Car* driver = car != nullptr ? car->GetComponent<AI_Car>() : nullptr;
    if (driver == nullptr) {
        --totalCars;
        if (car != nullptr) {
            ObjectPool::Get(kPoolName).Despawn(car);
        }
        return;
    }
    driver->Initiate(this, &curr_wp, player ? &player->transform() : nullptr, false);
    TrafficCounts& counts = TrafficCounts::Current();
    ++counts.spawned.cars;
    counts.max_alive.cars = std::max(counts.max_alive.cars, totalCars);
}

void AI_Traffic::DecreaseCars() {
    --totalCars;
}

void AI_Traffic::CarRemoved(AI_Car& car) {
    (void)car;
    DecreaseCars();
    ++TrafficCounts::Current().removed.cars;
}

std::vector<AI_Car*> AI_Traffic::LiveCars() const {
    return road_driving::LiveRoadUsers<AI_Car>(kPoolName);
}

void AI_Traffic::KillAllCars() {
    // LiveCars returns its own vector, so cars leaving the pool in KillMe do not disturb the loop.
    for (AI_Car* car : LiveCars()) {
        car->KillMe();
    }
}

void AI_Traffic::ChangeTarget(Transform* p) {
    // A null target stops placing until a new focus is given.
    player = p != nullptr ? &p->gameObject() : nullptr;
    for (AI_Car* car : LiveCars()) {
        car->player = p;
    }
}

bool AI_Traffic::IsNight() const {
    return main ? main->IsNight() : false;
}

namespace {

// Whether the road users `start` waits behind, followed from one to the next, lead back round to it: a ring that
// waits on itself (two nose to nose, or more round a junction) never clears by itself.
bool WaitsInARing(const RoadVehicle& start) {
    // The list keeps loops elsewhere from running for ever. If A waits behind B, and B and C
    // behind each other, the search from A ends false and the one from B returns true.
    std::vector<const RoadVehicle*> seen{&start};
    std::vector<const RoadVehicle*> next{&start};
    while (!next.empty()) {
        const RoadVehicle* user = next.back();
        next.pop_back();
        for (const Ref<Collider>& entry : user->obstacles_in_front) {
            const Collider* other = entry.Get();
            const RoadVehicle* ahead =
                other != nullptr ? other->gameObject().GetComponentInParent<RoadVehicle>() : nullptr;
            // Must precede the seen test, as start is in that list from the beginning.
            if (ahead == &start) {
                return true;
            }
            if (ahead != nullptr && ahead->go && std::find(seen.begin(), seen.end(), ahead) == seen.end()) {
                seen.push_back(ahead);
                next.push_back(ahead);
            }
        }
    }
    return false;
}

} // namespace

// Once a second: road users (cars and bikes alike, out of the shared pool) that make no progress while nothing
// holds them, and ones whose bodies meet another's or a building's. Each case counts once, when it begins.
void AI_Traffic::Watch() {
    const float now = Time::time();
    const std::vector<RoadVehicle*> cars = road_driving::LiveRoadUsers<RoadVehicle>(kPoolName);
    // Without this, a pooled object placed again could inherit the clock of its earlier run.
    std::erase_if(progress_, [](const Progress& entry) { return !entry.car || !entry.car->go; });
    for (RoadVehicle* car : cars) {
        const Vector3 at = car->transform().Position();
        auto found = std::find_if(progress_.begin(), progress_.end(),
                                  [car](const Progress& entry) { return entry.car.Get() == car; });
        if (found == progress_.end()) {
            progress_.push_back({car, at, now, false});
            continue;
        }
        // Measured from the anchor, not the last pass, so creeping is progress: at 0.5 a second
        // the gap reaches 2.5 at the fifth pass, and the entry starts over, free to count again.
        if (glm::length(at - found->at) > 2.0f) {
            *found = {car, at, now, false};
        } else if (SessionFlags::paused || (car->IsHeld() && !WaitsInARing(*car))) {
            // A justified wait restarts the clock; one in a ring does not. counted stays set, so
            // one standstill is not counted twice.
            found->since = now;
        } else if (now - found->since >= 60.0f && !found->counted) {
            found->counted = true;
            ++TrafficCounts::Current().stuck;
            const Waypoint* node = car->curr_waypoint.Get();
            const Vector3 to = node != nullptr ? node->Position() : at;
            const auto* as_car = dynamic_cast<const AI_Car*>(car);
            Log::Warning("Traffic: a {} made no progress for 60 s at ({:.1f}, {:.1f}) heading for ({:.1f}, {:.1f}): "
                         "{} in front (obstacle {}, in a ring {}), signal {}, crossing {}, zebra {}, give-way {}, "
                         "lane {}, throttle {:.1f}, handle {}",
                         as_car != nullptr ? "car" : "bike", at.x, at.z, to.x, to.z, car->obstacles_in_front.size(),
                         car->obstacle, WaitsInARing(*car), static_cast<bool>(car->semafor),
                         static_cast<bool>(car->caleferata), static_cast<bool>(car->trecere_pietoni),
                         as_car != nullptr && as_car->cedeaza_trecerea, as_car != nullptr && as_car->lane,
                         car->inputTorque, car->gameObject().Handle().index);
        }
    }

    std::vector<std::pair<const RoadVehicle*, const RoadVehicle*>> overlapping;
    std::vector<RoadBox> bodies;
    bodies.reserve(cars.size());
    for (const RoadVehicle* car : cars) {
        const auto* body = car->gameObject().GetComponent<BoxCollider>();
        // Without a BoxCollider the user is a point, which can still lie inside another's box.
        bodies.push_back(body != nullptr ? RoadBox::Of(*body) : RoadBox{car->transform().Position(), Vector3(0.0f)});
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        for (std::size_t j = i + 1; j < cars.size(); ++j) {
            // A few centimetres of give: bodies that merely touch are not inside each other.
            if (bodies[i].Overlaps(bodies[j], 0.05f)) {
                // One fixed pointer order per pair lets it match last pass's entry even if the
                // pool lists the two the other way round.
                overlapping.emplace_back(std::min(cars[i], cars[j]), std::max(cars[i], cars[j]));
            }
        }
        for (const RoadBox& building : building_boxes) {
            const Vector3 d = building.center - bodies[i].center;
            // 2500 is 50 squared: this cheap ground distance spares the box test for far
            // buildings. Offsets of 30 and 40 give exactly 2500 and are skipped.
            if (d.x * d.x + d.z * d.z < 2500.0f && bodies[i].Overlaps(building, 0.05f)) {
                // Null stands for a building; the first hit is enough.
                overlapping.emplace_back(cars[i], nullptr);
                break;
            }
        }
    }
    auto kind = [](const RoadVehicle* user) { return dynamic_cast<const AI_Car*>(user) != nullptr ? "car" : "bike"; };
    for (const auto& pair : overlapping) {
        // Only pairs absent from the previous pass count. The old pointers are compared, not
        // followed, since their users may be gone.
        if (std::find(overlapping_.begin(), overlapping_.end(), pair) == overlapping_.end()) {
            ++TrafficCounts::Current().overlaps;
            const Vector3 at = pair.first->transform().Position();
            const Waypoint* node = pair.first->curr_waypoint.Get();
            const Vector3 to = node != nullptr ? node->Position() : at;
            Log::Warning("Traffic: a {} at ({:.1f}, {:.1f}) heading for ({:.1f}, {:.1f}) at {:.1f} m/s is inside {}",
                         kind(pair.first), at.x, at.z, to.x, to.z, pair.first->current_speed,
                         pair.second != nullptr ? kind(pair.second) : "a building");
        }
    }
    // Pairs that have parted are forgotten, so meeting again counts anew.
    overlapping_ = std::move(overlapping);
}

std::vector<Vector3> AI_Traffic::GetPathPoints(bool local) const {
    std::vector<Vector3> points;
    points.reserve(waypoints.size());
    for (const Ref<Waypoint>& node : waypoints) {
        // Empty references are left out, so indices may not match those of waypoints.
        if (node) {
            points.push_back(local ? node->transform().LocalPosition() : node->Position());
        }
    }
    return points;
}

} // namespace rh
