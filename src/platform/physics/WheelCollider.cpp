#include "platform/physics/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rh {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Each step the tyre takes out this share of its sideways slide; all of it at once overshoots on light vehicles.
constexpr float kSideGripPerStep = 0.5f;
// A suspension pressed past its travel pushes back this many times harder.
constexpr float kBumpStopStiffness = 10.0f;

} // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::abs(slip);
    float value;
    if (s <= extremumSlip) {
        value = extremumSlip > 0.0f ? extremumValue * s / extremumSlip : extremumValue;
    } else if (s < asymptoteSlip) {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        value = asymptoteValue;
    }
    return value * stiffness;
}

float WheelCollider::rpm() const {
    return angular_velocity_ * 60.0f / kTwoPi;
}

RigidBody* WheelCollider::attachedRigidbody() const {
    for (const Transform* at = &transform(); at != nullptr; at = at->Parent()) {
        for (const auto& component : at->gameObject().Components()) {
            if (auto* body = dynamic_cast<RigidBody*>(component.get()); body != nullptr && body->isActiveAndEnabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) {
        return false;
    }
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& wheel = transform();
    position = wheel.TransformPoint(center) - wheel.Up() * extension_;
    rotation = wheel.Rotation() * glm::angleAxis(steerAngle * Mathf::kDeg2Rad, Vector3(0, 1, 0)) *
               glm::angleAxis(roll_angle_, Vector3(1, 0, 0));
}

void WheelCollider::OnEnable() {
    extension_ = std::max(suspensionDistance, 0.0f);
    physics_detail::CurrentWorld().Register(*this);
}

void WheelCollider::OnDisable() {
    if (auto* world = physics_detail::WorldImpl::Active()) {
        world->Unregister(*this);
    }
    grounded_ = false;
}

void WheelCollider::Lift() {
    grounded_ = false;
    extension_ = std::max(suspensionDistance, 0.0f);
}

void WheelCollider::Simulate(physics_detail::WorldImpl& world, RigidBody& body, float sprung_mass, float dt) {
    sprung_mass_ = sprung_mass;
    const Transform& wheel = transform();
    const Vector3 up = wheel.Up();
    const Vector3 top = wheel.TransformPoint(center); // the wheel centre at full compression
    const float travel = std::max(suspensionDistance, 0.0f);
    const float r = std::max(radius, 0.01f);
    const float wheel_inertia = 0.5f * std::max(mass, 0.1f) * r * r;

    // The ray starts a radius above the top so a wheel pressed past its travel still finds the ground.
    const int layer = gameObject().Layer();
    RaycastHit ground;
    const bool found = world.RaycastNow(top + up * r, -up, 2.0f * r + travel,
                                        world.layer_masks_[layer] & Physics::kDefaultRaycastLayers, &ground, false,
                                        physics_detail::WorldImpl::ProxyOf(body));
    if (!found) {
        grounded_ = false;
        extension_ = travel;
        // In the air the wheel spins up under the motor and down under the brake and its own damping.
        angular_velocity_ += motorTorque / wheel_inertia * dt;
        const float brake_change = std::max(brakeTorque, 0.0f) / wheel_inertia * dt;
        angular_velocity_ = angular_velocity_ > 0.0f ? std::max(0.0f, angular_velocity_ - brake_change)
                                                     : std::min(0.0f, angular_velocity_ + brake_change);
        angular_velocity_ /= 1.0f + dt * wheelDampingRate;
        roll_angle_ = std::fmod(roll_angle_ + angular_velocity_ * dt, kTwoPi);
        return;
    }
    grounded_ = true;
    const float centre_distance = ground.distance - 2.0f * r; // from the top of the travel down to the wheel centre
    extension_ = std::clamp(centre_distance, 0.0f, travel);
    const float compression = travel - extension_;
    const Vector3 contact = ground.point;
    const Vector3 normal = ground.normal;
    Vector3 velocity = body.GetPointVelocity(contact);
    if (ground.rigidbody != nullptr) {
        velocity -= ground.rigidbody->GetPointVelocity(contact);
    }

    // Suspension: the spring holds the sprung weight at its rest point, the damper resists compression speed.
    const Vector3 gravity = world.gravity();
    const float weight = sprung_mass * std::max(0.0f, -glm::dot(gravity, up));
    const JointSpring& spring = suspensionSpring;
    float load = weight + spring.spring * (compression - spring.targetPosition * travel) -
                 spring.damper * glm::dot(velocity, up);
    if (centre_distance < 0.0f) {
        load += kBumpStopStiffness * spring.spring * -centre_distance;
    }
    load = std::max(load, 0.0f);

    // Tyre: directions on the ground plane, the wheel turned by the steering.
    const Vector3 heading =
        wheel.Rotation() * (glm::angleAxis(steerAngle * Mathf::kDeg2Rad, Vector3(0, 1, 0)) * Vector3(0, 0, 1));
    Vector3 forward = heading - normal * glm::dot(heading, normal);
    if (glm::dot(forward, forward) < 1e-8f) {
        forward = glm::cross(wheel.Right(), normal);
    }
    forward = glm::normalize(forward);
    const Vector3 side = glm::normalize(glm::cross(normal, forward));
    const float forward_speed = glm::dot(velocity, forward);
    const float side_speed = glm::dot(velocity, side);

    // Grip holds the contact against what it would slide this step, gravity's pull along the ground included.
    float side_force = -(kSideGripPerStep * side_speed + glm::dot(gravity, side) * dt) * sprung_mass / dt;
    float drive_force = motorTorque / r;
    // Brakes and rolling resistance can hold the wheel still but never drive it backwards.
    const float hold = std::max(brakeTorque, 0.0f) / r + rollingResistance * load;
    const float to_stop = -(forward_speed / dt + glm::dot(gravity, forward)) * sprung_mass - drive_force;
    const float braking = std::clamp(to_stop, -hold, hold);
    drive_force += braking;

    // Friction ellipse: past the grip the tyre slides, and a sliding tyre holds less.
    const float grip_forward = forwardFriction.stiffness * forwardFriction.extremumValue * load;
    const float grip_side = sidewaysFriction.stiffness * sidewaysFriction.extremumValue * load;
    float usage = 0.0f;
    if (grip_forward > 0.0f && grip_side > 0.0f) {
        usage = std::sqrt((drive_force / grip_forward) * (drive_force / grip_forward) +
                          (side_force / grip_side) * (side_force / grip_side));
    }
    const bool sliding = usage > 1.0f || load <= 0.0f;
    if (load <= 0.0f) {
        drive_force = 0.0f;
        side_force = 0.0f;
    } else if (usage > 1.0f) {
        const float peak_forward = forwardFriction.stiffness * forwardFriction.extremumValue;
        const float peak_side = sidewaysFriction.stiffness * sidewaysFriction.extremumValue;
        drive_force *= forwardFriction.Evaluate(usage * forwardFriction.extremumSlip) / peak_forward / usage;
        side_force *= sidewaysFriction.Evaluate(usage * sidewaysFriction.extremumSlip) / peak_side / usage;
    }

    const Vector3 suspension_force = up * load;
    const Vector3 tyre_force = forward * drive_force + side * side_force;
    const Vector3 tyre_point = contact + up * (r + forceAppPointDistance);
    body.AddForceAtPosition(suspension_force, contact);
    body.AddForceAtPosition(tyre_force, tyre_point);
    if (ground.rigidbody != nullptr && !ground.rigidbody->isKinematic) {
        ground.rigidbody->AddForceAtPosition(-(suspension_force + tyre_force), contact);
    }

    // The wheel rolls with the ground, or stands still when the brake locks it into a slide.
    const bool locked = sliding && brakeTorque > 0.0f && std::abs(braking) >= hold * 0.999f && motorTorque == 0.0f;
    angular_velocity_ = locked ? 0.0f : forward_speed / r;
    roll_angle_ = std::fmod(roll_angle_ + angular_velocity_ * dt, kTwoPi);
    hit_ = WheelHit{contact,    normal,         forward, side, load, angular_velocity_ * r - forward_speed,
                    side_speed, ground.collider};
}

} // namespace rh
