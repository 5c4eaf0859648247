#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace rh {

class PhysicsWorld;

namespace physics_detail {
class WorldImpl;
struct BodyProxy;
} // namespace physics_detail

/// Which axes a body may not move or turn about (any combination).
enum RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// A rigid body on its game object; the colliders on the object and its children (down to the next body) are its
/// shape. Dynamic bodies are moved by the physics step; kinematic ones follow their transform, and whoever moves
/// them (the rail network, a script) reports their velocity through `SetVelocity` so contacts and readers see it.
///
/// Torques and forces added between steps are summed and applied in the next fixed step, then cleared. A body
/// whose motion is owned by another system (a rail vehicle's wheels) hands its summed torque to that system
/// through `TakeAccumulatedLocalTorque` instead.
///
/// The body's own frame is its transform's position and rotation (its scale shapes the colliders only). Freeze
/// flags name world axes; a frozen axis is held exactly through each step.
class RigidBody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    /// Per-step damping of the angular velocity: w *= 1 / (1 + dt * angularDrag), as the wheels' brake uses it.
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f; // radians per second
    std::uint32_t constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angular_velocity);
    /// In the body's own frame; by default the centre of its colliders' volume.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local_point);
    /// Back to the centre of the colliders' volume.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    /// The world velocity of a point moving with the body.
    Vector3 GetPointVelocity(const Vector3& world_point) const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// The torque (own frame) added since the last call, for a system that integrates this body itself.
    Vector3 TakeAccumulatedLocalTorque();

    /// Moves the body to this pose at the next step; a kinematic body gets there with the matching velocity.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class physics_detail::WorldImpl;

    Vector3 velocity_{0.0f};
    Vector3 angular_velocity_{0.0f};
    Vector3 center_of_mass_{0.0f};
    bool center_of_mass_set_ = false;
    // Summed since the last step, world frame unless noted; forces and torques in the mode they were given.
    Vector3 force_{0.0f};
    Vector3 acceleration_{0.0f};
    Vector3 velocity_change_{0.0f}; // impulses are divided by the mass when added
    Vector3 torque_{0.0f};
    Vector3 angular_acceleration_{0.0f};
    Vector3 angular_impulse_{0.0f};
    Vector3 angular_velocity_change_{0.0f};
    Vector3 local_torque_{0.0f}; // own frame, for TakeAccumulatedLocalTorque
    Vector3 move_position_{0.0f};
    Quaternion move_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool has_move_position_ = false;
    bool has_move_rotation_ = false;
    physics_detail::BodyProxy* proxy_ = nullptr; // set while the body is in the physics world
};

} // namespace rh
