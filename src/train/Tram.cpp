#include "train/Tram.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "store/SessionFlags.h"

#include <glm/geometric.hpp>

namespace rh {

namespace {

constexpr float kObstacleRange = 6.0f;
// The tram steers only once it has settled on its wheels after the scene starts.
constexpr float kSteerAfter = 1.0f;

} // namespace

void Tram::Awake() {
    if (rigidbody == nullptr) {
        rigidbody = gameObject().GetComponent<RigidBody>();
    }
}

void Tram::Start() {
    if (rigidbody != nullptr) {
        rigidbody->SetCenterOfMass(Vector3(0.0f, 0.1f, 0.0f));
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    last_update_init = Time::time();
    go = true;
}

void Tram::LateUpdate() {
    if (SessionFlags::paused || !ray_F) {
        return;
    }
    obstacle = Physics::Raycast(ray_F->Position(), ray_F->Forward(), kObstacleRange, myLayerMask);
}

void Tram::FixedUpdate() {
    if (!go || rigidbody == nullptr) {
        return;
    }
    if (SessionFlags::paused) {
        // Held where it is: a dynamic body would otherwise roll on while the game stands.
        rigidbody->SetVelocity(Vector3(0.0f));
        rigidbody->SetAngularVelocity(Vector3(0.0f));
        return;
    }
    const float dt = Time::fixedDeltaTime();
    const Vector3 velocity = rigidbody->velocity();
    const float speed = glm::length(velocity);
    const Vector3 heading = speed > 1e-6f ? velocity / speed : Vector3(0.0f);
    if (inputTorque > 0.0f) {
        rigidbody->SetVelocity(heading * Mathf::Lerp(speed, maxSpeed_toSet, dt * 0.5f));
    } else {
        // Brakes to a standstill.
        rigidbody->SetVelocity(glm::mix(velocity, heading * 0.0001f, std::min(dt * 6.5f, 1.0f)));
    }
    // No reset on passing the second waypoint: on a loop the tram passes it at the start of every lap, and would
    // be sent back to the first each time.
    Navigate(dt);
    if (!avoidObs && Time::time() - last_update_init > kSteerAfter) {
        transform().Rotate(Vector3(0.0f, inputSteer, 0.0f));
    }
    // The added drive gets the tram rolling; left on at speed it would carry the tram far past its cruising
    // speed, which the step above only pulls it back towards slowly.
    if (!obstacle && glm::length(rigidbody->velocity()) < maxSpeed_toSet) {
        rigidbody->AddForce(transform().Forward() * (inputTorque * 8.0f * (maxSpeed_toSet * 0.1f)),
                            ForceMode::Acceleration);
    }
}

void Tram::Navigate(float dt) {
    if (currentWaypoint < 0 || static_cast<std::size_t>(currentWaypoint) >= waypoints.size()) {
        return;
    }
    const Transform* target = waypoints[static_cast<std::size_t>(currentWaypoint)].Get();
    if (target == nullptr) {
        return;
    }
    Vector3 at_own_height = target->Position();
    at_own_height.y = transform().Position().y;
    const Vector3 v = transform().InverseTransformPoint(at_own_height);
    const float distance = glm::length(v);
    inputSteer = distance > 1e-6f ? v.x / distance * 5.0f : 0.0f;

    if (!semafor) {
        inputTorque = obstacle ? 0.0f : 1.0f;
    } else if (semafor->isOn) {
        inputTorque = 1.0f;
        semafor.Reset();
        transform().SetPosition(transform().Position() + Vector3(0.0f, 0.3f, 0.0f));
    } else {
        inputSteer = 0.0f;
        inputTorque = 0.0f;
    }
    if (stop_left > 0.0f) {
        // Standing at a stop: the doors are open.
        stop_left -= dt;
        inputSteer = 0.0f;
        inputTorque = 0.0f;
    }

    if (distance < 1.0f || glm::length(target->Position() - transform().Position()) < 2.0f) {
        ++currentWaypoint;
        if (static_cast<std::size_t>(currentWaypoint) >= waypoints.size()) {
            ToFirstWaypoint();
        }
    }
}

void Tram::ToFirstWaypoint() {
    currentWaypoint = 0;
    if (!waypoints.empty() && waypoints.front()) {
        transform().SetPosition(waypoints.front()->Position());
    }
}

void Tram::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (tag == "semaforOn" || tag == "semaforOff") {
        semafor = other.gameObject().GetComponent<SemaforPart>();
    } else if (tag == "tram_stop" && stop_volume_.Get() != &other) {
        // Once per visit: a halt begins as the front reaches the platform.
        stop_volume_ = &other;
        stop_left = stop_time;
    }
}

void Tram::OnTriggerExit(Collider& other) {
    const std::string& tag = other.gameObject().Tag();
    if (tag == "semaforOn" || tag == "semaforOff") {
        semafor.Reset();
    } else if (stop_volume_.Get() == &other) {
        stop_volume_.Reset();
    }
}

} // namespace rh
