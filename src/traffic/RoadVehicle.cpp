/*
 * Moves a vehicle along the node network in the fixed physics step. NavigateTowardsWaypoint sets
 * the steering, throttle and zone, FixedUpdate turns them into a velocity, and virtual hooks pass
 * them on to the wheels. Volumes entered and left fill the held places and obstacles_in_front;
 * RefreshObstacle reduces that list to the obstacle flag, which the next navigation reads. Calling
 * the volume, obstacle, zone limit and 3-second methods is left to the derived classes.
 */
#include "traffic/RoadVehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "store/SessionFlags.h"
#include "traffic/RoadDriving.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rh {

using road_driving::SideMeasure;

namespace {

// The wheel meshes are left alone beyond this distance from the focus.
constexpr float kWheelVisualsDistance = 120.0f;

// A volume at the root of the scene has no parent and gives null.
GameObject* ParentOf(const Collider& volume) {
    Transform* parent = volume.transform().Parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

} // namespace

void RoadVehicle::FixedUpdate() {
    if (!go) {
        return;
    }
    if (SessionFlags::paused) {
        // A paused game holds every vehicle where it is, rolling ones too.
        const std::array<WheelCollider*, 2> wheels = HeldWheels();
        road_driving::HoldStill(rigidbody, {wheels[0], wheels[1]});
        return;
    }
    NavigateTowardsWaypoint();
    if (!go || rigidbody == nullptr) {
        return; // removed at a dead end
    }
    const bool highway = zone == Waypoint::kHighway;
    // On the highway steering lowers the target speed: with 20 allowed and a steer of 0.2 it is
    // 15.
    maxSpeed_toSet = highway ? max_speed_allowed - 25.0f * std::abs(inputSteer) : max_speed_allowed;

    const float dt = Time::fixedDeltaTime();
    // The speed rule keeps the direction of travel, so a knock that sets the vehicle rolling backwards would have
    // it reverse at full speed (off the road, round its node for ever). Rolling backwards, it lets the motion fade
    // as with the throttle off; the wheels' torque then gets it going forwards again.
    const Vector3 velocity = rigidbody->velocity();
    const bool rolling_back = glm::dot(velocity, transform().Forward()) < 0.0f;
    rigidbody->SetVelocity(
        road_driving::VelocityAfter(velocity, rolling_back ? 0.0f : inputTorque, maxSpeed_toSet, dt));
    const float speed = glm::length(rigidbody->velocity());

    // Behind an obstacle the wheels keep the angle they last had.
    if (!obstacle) {
        const float factor = road_driving::SteerFactor(highway, speed, inputSteer);
        wheel_steer_factor = factor;
        SteerWheels(factor, dt);
    }
    const bool driving = inputTorque > 0.0f;
    DriveWheels(driving, speed, highway);
    if (!driving && highway) {
        // This comes on top of the fade in VelocityAfter: at dt 0.02 another 2 percent of the
        // speed goes each step.
        rigidbody->SetVelocity(rigidbody->velocity() * (1.0f - std::clamp(dt, 0.0f, 1.0f)));
    }
    AfterDrive(speed);

    if (player && glm::length(player->Position() - transform().Position()) < kWheelVisualsDistance) {
        const float spin = 2.5f * speed;
        wheel_rotation = Vector3(spin, 0.0f, 0.0f);
        TurnWheelMeshes(spin, dt);
    }
    // Read back last, so that it includes the highway fade; EngineVolume uses it.
    current_speed = glm::length(rigidbody->velocity());
}

void RoadVehicle::SpinWheel(Transform* wheel, float degrees) {
    if (wheel != nullptr) {
        wheel->Rotate(Vector3(degrees, 0.0f, 0.0f));
    }
}

void RoadVehicle::TurnPivot(Transform* pivot, float dt) const {
    if (pivot == nullptr) {
        return;
    }
    const Vector3 angles = pivot->LocalEulerAngles();
    // A steer factor of 2 aims at 30 degrees, and at dt 0.02 each step covers 4 percent of what is
    // left. LerpAngle keeps a pivot reading 350 from swinging almost a full turn to reach 10.
    pivot->SetLocalEulerAngles(
        Vector3(angles.x, road_driving::LerpAngle(angles.y, wheel_steer_factor * 15.0f, 2.0f * dt), 0.0f));
}

void RoadVehicle::NavigateTowardsWaypoint() {
    Waypoint* node = curr_waypoint.Get();
    if (node == nullptr) {
        return;
    }
    // Tested before the distance, so a vehicle is removed as soon as it heads for a node without
    // successors, not when it arrives there.
    if (node->waypoints_next.empty()) {
        KillMe();
        return;
    }
    waypoint_passed =
        node->is_intersection ? reach_.junction : (zone == Waypoint::kHighway ? reach_.highway : reach_.other);
    Vector3 local(0.0f);
    const float side = SideMeasure(transform(), node->Position(), &local);
    // Either distance will do: the first ignores height, so a node lying above or below the
    // vehicle can still be reached.
    const bool reached = glm::length(local) < waypoint_passed ||
                         glm::length(node->Position() - transform().Position()) < waypoint_passed;
    if (!reached) {
        // Set before the stops are asked, because a place that says go leaves the steering as it
        // finds it.
        inputSteer = side;
        if (DecideAtStops()) {
            return;
        }
        inputTorque = road_driving::ThrottleBetweenNodes(obstacle, slowdown_on_turn, slowdown_on_intersection);
        return;
    }

    // The branch at a branching node is drawn one node early, so that a car can signal and slow for it in time.
    Waypoint* first = node->First();
    if (first != nullptr && first->waypoints_next.size() > 1) {
        const int k = static_cast<int>(first->waypoints_next.size());
        // The index is kept until the vehicle reaches that branching node, where it picks the
        // successor.
        intersection_next_wp = Random::Range(0, k);
        if (Waypoint* branch = first->waypoints_next[static_cast<std::size_t>(intersection_next_wp)].Get()) {
            BranchDrawn(*branch);
        }
    }
    if (node->waypoints_next.size() == 1) {
        curr_waypoint = first;
        // Looks two nodes past the new target, so that the throttle drops before the curve. If one
        // of them is missing or a junction, slowdown_on_turn keeps its value.
        Waypoint* g = first != nullptr ? first->First() : nullptr;
        if (g != nullptr && !g->is_intersection) {
            Waypoint* h = g->First();
            if (h != nullptr && !h->is_intersection) {
                SlowDownOnTurn(h->Position());
            }
        }
    } else if (intersection_next_wp < static_cast<int>(node->waypoints_next.size())) {
        curr_waypoint = node->waypoints_next[static_cast<std::size_t>(intersection_next_wp)];
        BranchTaken();
    }
    if (Waypoint* now = curr_waypoint.Get()) {
        // Taken from the new target, so the zone changes when the vehicle sets off for a node, not
        // when it gets there.
        zone = now->ZoneAfter(zone);
    }
}

void RoadVehicle::SlowDownOnTurn(const Vector3& pos) {
    // 1.5 out of 5 is a sine of 0.3, about 17 degrees off the nose.
    slowdown_on_turn = std::abs(SideMeasure(transform(), pos)) > 1.5f;
}

bool RoadVehicle::DecideAtStops() {
    // The first held place decides and the later ones are not asked in that step. A green signal
    // with a zebra still held gives one step of full throttle, then the zebra makes the vehicle
    // wait.
    return road_driving::Apply(road_driving::AtSignal(semafor), inputSteer, inputTorque) ||
           road_driving::Apply(road_driving::AtCrossing(caleferata), inputSteer, inputTorque) ||
           road_driving::Apply(road_driving::AtZebra(trecere_pietoni), inputSteer, inputTorque);
}

bool RoadVehicle::HoldsStopPlace() const {
    return static_cast<bool>(semafor) || static_cast<bool>(caleferata) || static_cast<bool>(trecere_pietoni);
}

bool RoadVehicle::EnterCommonVolume(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (tag == "semaforOn" || tag == "semaforOff") {
        semafor.Take(&other.gameObject());
    } else if (tag == "caleferata_stop") {
        caleferata.Take(ParentOf(other));
    } else if (tag == "traffic_stop_trecere") {
        trecere_pietoni = &other.gameObject();
    } else if (road_driving::IsRoadUserTag(tag)) {
        road_driving::AddObstacle(obstacles_in_front, other, transform());
    } else {
        return false;
    }
    return true;
}

bool RoadVehicle::LeaveCommonVolume(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (tag == "semaforOn" || tag == "semaforOff") {
        // Leaving the volume drops the signal whether or not it ever turned green.
        semafor.Forget();
    } else if (tag == "caleferata_stop" || tag == "caleferata_go") {
        // Leaving a "caleferata_go" volume also ends the hold, though entering one takes nothing.
        caleferata.Forget();
    } else if (tag == "traffic_stop_trecere") {
        trecere_pietoni.Reset();
    } else if (road_driving::IsRoadUserTag(tag)) {
        road_driving::RemoveObstacle(obstacles_in_front, other);
    } else {
        return false;
    }
    return true;
}

namespace {

const RoadVehicle* DrivingOwnerOf(const Collider* part) {
    const RoadVehicle* owner = part != nullptr ? part->gameObject().GetComponentInParent<RoadVehicle>() : nullptr;
    // A vehicle that is not driving counts as no owner, so it cannot be part of a ring and simply
    // blocks.
    return owner != nullptr && owner->go ? owner : nullptr;
}

// `from`, the road users it waits behind, those they wait behind, and so on.
std::vector<const RoadVehicle*> WaitChain(const RoadVehicle& from) {
    std::vector<const RoadVehicle*> chain{&from};
    // Walked by index because the vector grows inside the loop, which would invalidate iterators.
    // Each vehicle is added once, so a ring ends the walk.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        for (const Ref<Collider>& entry : chain[i]->obstacles_in_front) {
            const RoadVehicle* ahead = DrivingOwnerOf(entry.Get());
            if (ahead != nullptr && std::find(chain.begin(), chain.end(), ahead) == chain.end()) {
                chain.push_back(ahead);
            }
        }
    }
    return chain;
}

} // namespace

bool RoadVehicle::GoesFirstPast(const Collider& other) const {
    const RoadVehicle* ahead = DrivingOwnerOf(&other);
    // A "Car" collider without a driving RoadVehicle above it ends here and blocks.
    if (ahead == nullptr || ahead == this) {
        return false;
    }
    const std::vector<const RoadVehicle*> chain = WaitChain(*ahead);
    if (std::find(chain.begin(), chain.end(), this) == chain.end()) {
        return false; // a queue, not a ring: it clears from its front
    }
    // The ring: those of the chain that in turn wait on us, nose to nose or round a junction. Its first to go is
    // one that no stop place holds, and of those the lowest handle.
    auto first = [](const RoadVehicle& a, const RoadVehicle& b) {
        const bool a_held = a.HoldsStopPlace(), b_held = b.HoldsStopPlace();
        // Both sides of a pair use this same order and so agree. With handles 3 and 7 nose to nose
        // and neither held, 3 goes and 7 waits; if a signal holds 3, 7 goes.
        return a_held != b_held ? !a_held : a.gameObject().Handle().index < b.gameObject().Handle().index;
    };
    for (const RoadVehicle* member : chain) {
        if (member == this || !first(*member, *this)) {
            continue;
        }
        // A member that ranks first counts only if it waits on this vehicle too; one that merely
        // stands further ahead is not in the ring.
        const std::vector<const RoadVehicle*> back = WaitChain(*member);
        if (std::find(back.begin(), back.end(), this) != back.end()) {
            return false;
        }
    }
    return true;
}

void RoadVehicle::RefreshObstacle() {
    // Entries whose object was destroyed or put back in the pool no longer block.
    std::erase_if(obstacles_in_front,
                  [](const Ref<Collider>& entry) { return !entry || !entry->gameObject().activeInHierarchy(); });
    obstacle = false;
    // The list must be pruned before this loop, which dereferences each entry. One blocking entry
    // is enough to stop.
    for (const Ref<Collider>& entry : obstacles_in_front) {
        if (!GoesFirstPast(*entry)) {
            obstacle = true;
            break;
        }
    }
}

void RoadVehicle::TakeZoneLimits() {
    const road_driving::ZoneLimits limits =
        road_driving::LimitsOf(zone, normal_max_speed, slow_max_speed, hw_max_speed);
    // Navigation changes only the zone; the old limits apply until this runs.
    max_speed_allowed = limits.max_speed;
    despawn_distance = limits.despawn_distance;
}

bool RoadVehicle::EveryThreeSeconds(float now) {
    if (now - lastTime <= 3.0f) {
        return false;
    }
    // Stored before either outcome, so a removal restarts the wait too. The lamp check also runs
    // for a vehicle that is not driving.
    lastTime = now;
    if (go && player &&
        glm::length(player->Position() - transform().Position()) > static_cast<float>(despawn_distance)) {
        KillMe();
        return true;
    }
    NightCheck();
    return false;
}

void RoadVehicle::EngineVolume() {
    if (engine_sound != nullptr) {
        // Full volume comes at a speed of 12.5; at 5.5 it is 0.44.
        engine_sound->volume = std::clamp(current_speed * 0.08f, 0.0f, 1.0f);
    }
}

void RoadVehicle::StopAndForget() {
    if (rigidbody != nullptr) {
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    semafor.Forget();
    caleferata.Forget();
    trecere_pietoni.Reset();
    obstacles_in_front.clear();
    // Cleared together with the list, or IsHeld would still report a hold until the next
    // RefreshObstacle. The go flag and the current node are not touched.
    obstacle = false;
}

} // namespace rh
