#include "traffic/AI_Bike.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/RoadDriving.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rh {

using road_driving::SideMeasure;

namespace {

constexpr const char* kTrafficPoolName = "Traffic";
constexpr const char* kRiding = "scooter";
constexpr const char* kStanding = "scooter_stop";
// The wheel meshes are left alone beyond this distance from the focus.
constexpr float kWheelVisualsDistance = 120.0f;
// Below this speed (m/s) the rear wheel drives; above it the speed rule alone moves the bike.
constexpr float kStartingSpeed = 1.0f;

GameObject* ParentOf(const Collider& volume) {
    Transform* parent = volume.transform().Parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

void SpinWheel(Transform* wheel, float degrees) {
    if (wheel != nullptr) {
        wheel->Rotate(Vector3(degrees, 0.0f, 0.0f));
    }
}

} // namespace

void AI_Bike::Start() {
    const int range = Level::GetDeviceRange();
    if (range <= 2 && shadow != nullptr) {
        Destroy(shadow);
        shadow = nullptr;
    }
    if (range == 0 && engine_sound != nullptr) {
        engine_sound->Stop();
    }
}

void AI_Bike::Initiate(AI_TrafficBikes* m_trafficScript, Waypoint* m_wp, Transform* m_player) {
    if (rigidbody != nullptr) {
        rigidbody->SetCenterOfMass(Vector3(0.0f, 0.1f, 0.0f));
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    slowdown_on_turn = false;
    slowdown_on_intersection = false;
    trafficScript = m_trafficScript;
    curr_waypoint = m_wp;
    player = m_player;
    hw_max_speed = static_cast<float>(Random::Range(15, 25));
    obstacle = false;
    Lights(lights);
    go = true;
}

void AI_Bike::FixedUpdate() {
    if (!go) {
        return;
    }
    if (SessionFlags::paused) {
        road_driving::HoldStill(rigidbody, {wheel_coll_f, wheel_coll_r});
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
        // The rear wheel steers against the front one, so the bike turns about its middle.
        if (wheel_coll_f != nullptr) {
            wheel_coll_f->steerAngle = factor * 15.0f;
        }
        if (wheel_coll_r != nullptr) {
            wheel_coll_r->steerAngle = factor * -15.0f;
        }
        // The rider also leans the bike round towards its node (taken at the bike's height, so it never pitches).
        if (const Waypoint* node = curr_waypoint.Get()) {
            const Vector3 at = transform().Position();
            Vector3 ahead = node->Position() - at;
            ahead.y = 0.0f;
            if (glm::dot(ahead, ahead) > 1e-6f) {
                const Quaternion facing = glm::quatLookAtLH(glm::normalize(ahead), Vector3(0.0f, 1.0f, 0.0f));
                transform().SetRotation(glm::slerp(transform().Rotation(), facing, std::clamp(2.0f * dt, 0.0f, 1.0f)));
            }
        }
    }
    const bool driving = inputTorque > 0.0f;
    if (wheel_coll_r != nullptr) {
        // As for the car: the torque only gets a standing bike rolling; once it moves the imposed speed rules.
        wheel_coll_r->motorTorque = driving && speed < kStartingSpeed ? (highway ? 15000.0f : 5000.0f) : 0.0f;
    }
    for (WheelCollider* wheel : {wheel_coll_f, wheel_coll_r}) {
        if (wheel != nullptr) {
            wheel->brakeTorque = driving ? 0.0f : 200.0f;
        }
    }
    if (!driving && highway) {
        rigidbody->SetVelocity(rigidbody->velocity() * (1.0f - std::clamp(dt, 0.0f, 1.0f)));
    }
    Rider(speed);

    if (player && glm::length(player->Position() - transform().Position()) < kWheelVisualsDistance) {
        const float spin = 2.5f * speed;
        wheel_rotation = Vector3(spin, 0.0f, 0.0f);
        SpinWheel(wheel_f_steerable, spin);
        SpinWheel(wheel_r, spin);
        if (wheel_f != nullptr) {
            const Vector3 angles = wheel_f->LocalEulerAngles();
            wheel_f->SetLocalEulerAngles(
                Vector3(angles.x, road_driving::LerpAngle(angles.y, wheel_steer_factor * 15.0f, 2.0f * dt), 0.0f));
        }
    }
    current_speed = glm::length(rigidbody->velocity());
}

void AI_Bike::Rider(float speed) {
    if (driver_animator == nullptr) {
        return;
    }
    const char* wanted = speed < 1.0f ? kStanding : kRiding;
    // During a fade the current state is still the one being left: asking again would start the fade over.
    if (driver_animator->IsInTransition(0)) {
        if (driver_animator->GetNextStateName(0) == wanted) {
            return;
        }
    } else if (driver_animator->GetCurrentStateName(0) == wanted) {
        return;
    }
    driver_animator->CrossFade(wanted, 0.1f, 0);
}

void AI_Bike::NavigateTowardsWaypoint() {
    Waypoint* node = curr_waypoint.Get();
    if (node == nullptr) {
        return;
    }
    if (node->waypoints_next.empty()) {
        KillMe();
        return;
    }
    waypoint_passed = node->is_intersection ? 4.0f : (zone == Waypoint::kHighway ? 1.5f : 3.0f);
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

    // The branch is drawn one node early, as a car does, but a bike neither signals nor slows for it.
    Waypoint* first = node->First();
    if (first != nullptr && first->waypoints_next.size() > 1) {
        intersection_next_wp = Random::Range(0, static_cast<int>(first->waypoints_next.size()));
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
    }
    if (Waypoint* now = curr_waypoint.Get()) {
        zone = now->ZoneAfter(zone);
    }
}

void AI_Bike::SlowDownOnTurn(const Vector3& pos) {
    slowdown_on_turn = std::abs(SideMeasure(transform(), pos)) > 1.5f;
}

bool AI_Bike::DecideAtStops() {
    return road_driving::Apply(road_driving::AtSignal(semafor), inputSteer, inputTorque) ||
           road_driving::Apply(road_driving::AtCrossing(caleferata), inputSteer, inputTorque) ||
           road_driving::Apply(road_driving::AtZebra(trecere_pietoni), inputSteer, inputTorque);
}

void AI_Bike::LateUpdate() {
    if (SessionFlags::paused || !player) {
        return;
    }
    const road_driving::ZoneLimits limits =
        road_driving::LimitsOf(zone, normal_max_speed, slow_max_speed, hw_max_speed);
    max_speed_allowed = limits.max_speed;
    despawn_distance = limits.despawn_distance;
    CheckInFront();
    const float now = Time::time();
    if (lastTime == 0.0f) {
        lastTime = now;
    }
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

void AI_Bike::CheckInFront() {
    if (front_trigger != nullptr) {
        // A standing bike looks straight ahead, so a rider waiting in a turn does not see the kerb as traffic.
        const float yaw = current_speed > 1.0f ? 10.0f * inputSteer : 0.0f;
        front_trigger->transform().SetLocalEulerAngles(Vector3(0.0f, yaw, 0.0f));
    }
    // A bike has no sweep: entries leave by their leaving event, or here once their object went back to the pool
    // (which sends none).
    std::erase_if(obstacles_in_front,
                  [](const Ref<Collider>& entry) { return !entry || !entry->gameObject().activeInHierarchy(); });
    obstacle = !obstacles_in_front.empty();
    StopLights(obstacle || slowdown_on_intersection);
}

void AI_Bike::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (tag == "semaforOn" || tag == "semaforOff") {
        semafor.Take(&other.gameObject());
    } else if (tag == "caleferata_stop") {
        caleferata.Take(ParentOf(other));
    } else if (tag == "traffic_stop_trecere") {
        trecere_pietoni = &other.gameObject();
    } else if (tag == "barrier") {
        PassBarrier(other.gameObject(), true);
    } else if (road_driving::IsRoadUserTag(tag)) {
        road_driving::AddObstacle(obstacles_in_front, other, transform());
    }
}

void AI_Bike::OnTriggerExit(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (tag == "semaforOn" || tag == "semaforOff") {
        semafor.Forget();
    } else if (tag == "caleferata_stop" || tag == "caleferata_go") {
        caleferata.Forget();
    } else if (tag == "traffic_stop_trecere") {
        trecere_pietoni.Reset();
    } else if (tag == "barrier") {
        PassBarrier(other.gameObject(), false);
    } else if (road_driving::IsRoadUserTag(tag)) {
        road_driving::RemoveObstacle(obstacles_in_front, other);
    }
}

namespace {

// The barrier on the volume's own object, or on the object the volume is a part of.
HeldPlace<TrafficBarrier> BarrierOf(const GameObject* volume) {
    HeldPlace<TrafficBarrier> barrier;
    barrier.Take(volume);
    if (!barrier && volume != nullptr && volume->transform().Parent() != nullptr) {
        barrier.Take(&volume->transform().Parent()->gameObject());
    }
    return barrier;
}

} // namespace

void AI_Bike::PassBarrier(GameObject& volume, bool entering) {
    auto found = std::find_if(barriers_.begin(), barriers_.end(),
                              [&volume](const auto& entry) { return entry.first.Get() == &volume; });
    if (entering) {
        if (found != barriers_.end()) {
            ++found->second;
            return;
        }
        barriers_.emplace_back(&volume, 1);
    } else {
        if (found == barriers_.end() || --found->second > 0) {
            return;
        }
        barriers_.erase(found);
    }
    HeldPlace<TrafficBarrier> barrier = BarrierOf(&volume);
    if (barrier) {
        if (entering) {
            barrier->Open();
        } else {
            barrier->Close();
        }
    }
}

// Going back to the pool sends no leaving events: a barrier we are inside would stay open.
void AI_Bike::CloseBarriers() {
    for (const auto& entry : barriers_) {
        HeldPlace<TrafficBarrier> barrier = BarrierOf(entry.first.Get());
        if (barrier) {
            barrier->Close();
        }
    }
    barriers_.clear();
}

void AI_Bike::KillMe() {
    if (rigidbody != nullptr) {
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    semafor.Forget();
    caleferata.Forget();
    trecere_pietoni.Reset();
    CloseBarriers();
    obstacles_in_front.clear();
    obstacle = false;
    const bool was_riding = go;
    go = false;
    if (trafficScript != nullptr && was_riding) {
        trafficScript->BikeRemoved(*this);
    }
    ObjectPool::Get(kTrafficPoolName).Despawn(&gameObject());
}

void AI_Bike::Lights(bool on) {
    lights = on;
    for (GameObject* lamp : {far, poz_spate}) {
        if (lamp != nullptr) {
            lamp->SetActive(on);
        }
    }
}

void AI_Bike::StopLights(bool on) {
    if (stop != nullptr && stop->activeSelf() != on) {
        stop->SetActive(on);
    }
}

} // namespace rh
