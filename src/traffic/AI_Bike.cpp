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

namespace {

constexpr const char* kTrafficPoolName = "Traffic";
constexpr const char* kRiding = "scooter";
constexpr const char* kStanding = "scooter_stop";
} // namespace

AI_Bike::AI_Bike() : RoadVehicle({4.0f, 1.5f, 3.0f}) {}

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

std::array<WheelCollider*, 2> AI_Bike::HeldWheels() const {
    return {wheel_coll_f, wheel_coll_r};
}

void AI_Bike::SteerWheels(float factor, float dt) {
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

void AI_Bike::DriveWheels(bool driving, float speed, bool highway) {
    if (wheel_coll_r != nullptr) {
        // As for the car: the torque only gets a standing bike rolling; once it moves the imposed speed rules.
        wheel_coll_r->motorTorque = driving && speed < kStartingSpeed ? (highway ? 15000.0f : 5000.0f) : 0.0f;
    }
    for (WheelCollider* wheel : {wheel_coll_f, wheel_coll_r}) {
        if (wheel != nullptr) {
            wheel->brakeTorque = driving ? 0.0f : 200.0f;
        }
    }
}

void AI_Bike::TurnWheelMeshes(float spin, float dt) {
    SpinWheel(wheel_f_steerable, spin);
    SpinWheel(wheel_r, spin);
    TurnPivot(wheel_f, dt);
}

// The rider puts a foot down once the bike stands and rides on as it gets going.
void AI_Bike::AfterDrive(float speed) {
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

void AI_Bike::LateUpdate() {
    if (SessionFlags::paused || !player) {
        return;
    }
    TakeZoneLimits();
    CheckInFront();
    const float now = Time::time();
    if (lastTime == 0.0f) {
        lastTime = now;
    }
    if (EveryThreeSeconds(now)) {
        return;
    }
    EngineVolume();
}

void AI_Bike::NightCheck() {
    if (trafficScript != nullptr) {
        Lights(trafficScript->IsNight());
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
    RefreshObstacle();
    StopLights(obstacle || slowdown_on_intersection);
}

void AI_Bike::OnTriggerEnter(Collider& other) {
    if (!EnterCommonVolume(other) && other.gameObject().CompareTag("barrier")) {
        PassBarrier(other.gameObject(), true);
    }
}

void AI_Bike::OnTriggerExit(Collider& other) {
    if (!LeaveCommonVolume(other) && other.gameObject().CompareTag("barrier")) {
        PassBarrier(other.gameObject(), false);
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
    StopAndForget();
    CloseBarriers();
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
