#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/RigidBody.h"

namespace rh {

namespace physics_detail {
class WorldImpl;
struct JointBuild;
struct JointProxy;
} // namespace physics_detail

/// Base of the joints: a component on the object of the first body, holding it to `connectedBody` (or to a fixed
/// point in the world when that is null). `anchor` and `axis` are in the object's local space; `connectedAnchor` is
/// in the connected body's local space (world space without one) and, while `autoConfigureConnectedAnchor` is set,
/// is taken from where the bodies stand when the joint first holds them, so they do not jump.
///
/// Disabling or destroying the joint frees the bodies at once. A joint whose two ends are both kinematic or static
/// stays out of the solver (nothing could move), so coupling two rail-driven bodies is harmless.
class Joint : public Component {
public:
    Ref<RigidBody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0.0f};
    /// Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    /// True while the joint holds its bodies in the solver.
    bool IsSimulated() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::WorldImpl;
    /// The joint frame's second axis, in the object's local space; made perpendicular to `axis`.
    virtual Vector3 SecondaryAxis() const;
    /// Creates the Bullet constraint from the joint frames (X along `axis`, Y along the secondary axis).
    virtual void BuildConstraint(physics_detail::JointBuild& build) const = 0;

    physics_detail::JointProxy* proxy_ = nullptr;
};

/// Angle limits in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

/// One turning axis, as a door, a barrier arm or a trailer pin has.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    /// The body's angle about the axis relative to the connected body, from where they stood when joined.
    JointLimits limits;

private:
    void BuildConstraint(physics_detail::JointBuild& build) const override;
};

struct SoftJointLimit {
    float limit = 0.0f; // degrees
};

/// A ragdoll joint: twist about `axis` between the low and high limits, swing about `swingAxis` (swing1) and about
/// the axis perpendicular to both (swing2) within their limits.
class CharacterJoint : public Joint {
public:
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    SoftJointLimit lowTwistLimit{-20.0f};
    SoftJointLimit highTwistLimit{70.0f};
    SoftJointLimit swing1Limit{40.0f};
    SoftJointLimit swing2Limit{40.0f};

private:
    Vector3 SecondaryAxis() const override { return swingAxis; }
    void BuildConstraint(physics_detail::JointBuild& build) const override;
};

/// A ball and socket: the anchors stay together and the bodies turn freely, or, with `useLimits`, twist about
/// `axis` up to `twistLimit` either way and swing about `swingAxis` and the third axis up to their limits.
class BallSocketJoint : public Joint {
public:
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    bool useLimits = false;
    float twistLimit = 45.0f;  // degrees either way
    float swingLimit = 45.0f;  // about swingAxis
    float swing2Limit = 45.0f; // about the axis perpendicular to both

private:
    Vector3 SecondaryAxis() const override { return swingAxis; }
    void BuildConstraint(physics_detail::JointBuild& build) const override;
};

} // namespace rh
