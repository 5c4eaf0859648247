#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace rh {

class Collider;
class RigidBody;

namespace physics_detail {
class WorldImpl;
}

/// Grip against slip, as the tyre's friction model reads it: rising to the extremum, falling to the asymptote.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    float Evaluate(float slip) const;
};

/// The suspension spring: N per metre of compression, N s per metre of compression speed, and the rest point as a
/// fraction of the travel (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

struct WheelHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Vector3 forwardDir{0.0f};
    Vector3 sidewaysDir{0.0f};
    float force = 0.0f;        // suspension force, N
    float forwardSlip = 0.0f;  // tyre surface speed minus ground speed along forwardDir, m/s
    float sidewaysSlip = 0.0f; // sideways speed over the ground, m/s
    Collider* collider = nullptr;
};

/// A ray-cast wheel on an object under a dynamic body (cars, bikes). Each physics step it casts down the object's
/// local -Y from the wheel centre at full compression (`center`, local), springs the body up at the contact, and
/// applies the tyre's drive, brake and side forces there. The wheel turns `steerAngle` degrees about the local up
/// axis; forward is local +Z. Tyre forces act at the wheel centre raised by `forceAppPointDistance`, which keeps
/// hard cornering from rolling the vehicle over.
class WheelCollider : public Component {
public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    Vector3 center{0.0f};
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float steerAngle = 0.0f;          // degrees
    float motorTorque = 0.0f;         // N m, positive drives forward
    float brakeTorque = 0.0f;         // N m, never negative
    float rollingResistance = 0.015f; // fraction of the wheel's load

    bool isGrounded() const { return grounded_; }
    /// Turns per minute, positive rolling forward.
    float rpm() const;
    /// The body's mass share this wheel carries.
    float sprungMass() const { return sprung_mass_; }
    RigidBody* attachedRigidbody() const;
    /// The contact of the last step; false while the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// Where the wheel's visual should be: the centre after the suspension's travel, turned by the steering and by
    /// the wheel's roll.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::WorldImpl;
    void Simulate(physics_detail::WorldImpl& world, RigidBody& body, float sprung_mass, float dt);
    void Lift();

    bool grounded_ = false;
    WheelHit hit_;
    float sprung_mass_ = 0.0f;
    float extension_ = 0.0f;        // wheel centre below `center`, 0..suspensionDistance
    float angular_velocity_ = 0.0f; // rad/s about the axle
    float roll_angle_ = 0.0f;       // rad
    bool registered_ = false;
    RigidBody* body_ = nullptr; // cached by the world for the epoch below
    std::uint64_t body_epoch_ = 0;
};

} // namespace rh
