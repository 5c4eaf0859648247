/*
 * Gives game code its view of a body, whether or not Bullet is simulating it at the moment.
 * Velocities are read from Bullet for a simulated body and from stored fields otherwise, and
 * setters write to both. Forces and torques are only summed here by mode, and the world's
 * ApplyForces applies and clears them at the step. Moves are queued in the same way once the body
 * has a proxy, which it gets by being registered when enabled.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace rh {

using physics_detail::ToBt;
using physics_detail::ToRh;

namespace {

// ApplyForces uses the same floor when it multiplies by the mass, so the two should change
// together. It keeps an impulse on a body of zero mass finite.
constexpr float kMinimumMass = 1e-4f;

} // namespace

namespace physics_detail {

// A body Bullet moves: built, in the world and not kinematic.
inline btRigidBody* SimulatedBody(const BodyProxy* proxy) {
    // Tests the mode last applied, not `isKinematic`, so a change of that flag counts only after
    // the next SyncBodiesIn.
    return proxy != nullptr && proxy->built && !proxy->applied_kinematic ? proxy->rigid.get() : nullptr;
}

} // namespace physics_detail

Vector3 RigidBody::velocity() const {
    if (const btRigidBody* rigid = physics_detail::SimulatedBody(proxy_)) {
        return ToRh(rigid->getLinearVelocity());
    }
    return velocity_;
}

void RigidBody::SetVelocity(const Vector3& velocity) {
    // Stored in either case: a kinematic body has no other record of its velocity, and one that
    // turns dynamic starts from it.
    velocity_ = velocity;
    if (btRigidBody* rigid = physics_detail::SimulatedBody(proxy_)) {
        rigid->setLinearVelocity(ToBt(velocity));
        rigid->activate(true);
    }
}

Vector3 RigidBody::angularVelocity() const {
    if (const btRigidBody* rigid = physics_detail::SimulatedBody(proxy_)) {
        return ToRh(rigid->getAngularVelocity());
    }
    return angular_velocity_;
}

void RigidBody::SetAngularVelocity(const Vector3& angular_velocity) {
    angular_velocity_ = angular_velocity;
    if (btRigidBody* rigid = physics_detail::SimulatedBody(proxy_)) {
        rigid->setAngularVelocity(ToBt(angular_velocity));
        rigid->activate(true);
    }
}

// A point that was set wins over the one worked out from the colliders. Otherwise this getter may
// have to bring pending builds up to date first, so it can be costly despite being const. The
// proxy is checked again afterwards instead of being assumed to survive.
Vector3 RigidBody::centerOfMass() const {
    if (center_of_mass_set_) {
        return center_of_mass_;
    }
    if (proxy_ == nullptr) {
        return Vector3(0.0f);
    }
    if (proxy_->rebuild_pending || !proxy_->built) {
        physics_detail::CurrentWorld().Resolve();
    }
    return proxy_ != nullptr ? proxy_->natural_com : Vector3(0.0f);
}

void RigidBody::SetCenterOfMass(const Vector3& local_point) {
    center_of_mass_ = local_point;
    center_of_mass_set_ = true;
    if (proxy_ != nullptr) {
        // The compound's children are placed relative to the centre of mass, so moving it means
        // building the body again.
        physics_detail::CurrentWorld().MarkBodyRebuild(*proxy_);
    }
}

void RigidBody::ResetCenterOfMass() {
    center_of_mass_set_ = false;
    if (proxy_ != nullptr) {
        physics_detail::CurrentWorld().MarkBodyRebuild(*proxy_);
    }
}

// Starts from the transform, not Bullet's pose, so an edit made since the last step already
// counts. The second path covers a body whose `com_from_object` is absent or out of date.
Vector3 RigidBody::worldCenterOfMass() const {
    if (proxy_ != nullptr && proxy_->built && !proxy_->rebuild_pending) {
        return ToRh((physics_detail::PoseOf(transform()) * proxy_->com_from_object).getOrigin());
    }
    return transform().Position() + transform().Rotation() * centerOfMass();
}

// Adds the turn about the centre of mass: spinning at (0, 2, 0), a point 3 units along X gains (0,
// 0, -6).
Vector3 RigidBody::GetPointVelocity(const Vector3& world_point) const {
    return velocity() + glm::cross(angularVelocity(), world_point - worldCenterOfMass());
}

// Nothing reaches Bullet yet, and a sleeping body wakes only when ApplyForces finds a sum. An
// impulse is divided by the mass of this moment, so 10 on a mass of 5 adds 2; an acceleration is
// multiplied by the mass at the step.
void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        break;
    case ForceMode::Acceleration:
        acceleration_ += force;
        break;
    case ForceMode::Impulse:
        velocity_change_ += force / std::max(mass, kMinimumMass);
        break;
    case ForceMode::VelocityChange:
        velocity_change_ += force;
        break;
    }
}

void RigidBody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().Rotation() * force, mode);
}

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    if (isKinematic) {
        return; // its torque sum belongs to whoever drives it
    }
    const Vector3 arm = position - worldCenterOfMass();
    const float body_mass = std::max(mass, kMinimumMass);
    switch (mode) {
    case ForceMode::Force:
        torque_ += glm::cross(arm, force);
        break;
    case ForceMode::Acceleration:
        // The modes that ignore mass are turned into a real force first, so that the turning
        // effect matches the push. For a mass of 4, an acceleration of (0, 1, 0) at an arm of (2,
        // 0, 0) adds a torque of (0, 0, 8).
        torque_ += glm::cross(arm, force * body_mass);
        break;
    case ForceMode::Impulse:
        angular_impulse_ += glm::cross(arm, force);
        break;
    case ForceMode::VelocityChange:
        angular_impulse_ += glm::cross(arm, force * body_mass);
        break;
    }
}

// Each mode keeps its own sum because the inertia needed to combine them is only applied in
// ApplyForces.
void RigidBody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        break;
    case ForceMode::Acceleration:
        angular_acceleration_ += torque;
        break;
    case ForceMode::Impulse:
        angular_impulse_ += torque;
        break;
    case ForceMode::VelocityChange:
        angular_velocity_change_ += torque;
        break;
    }
}

void RigidBody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    if (mode == ForceMode::Force) {
        // Kept in the body's frame and turned to world axes at the step, so it follows a rotation
        // made in between. The other modes are turned right away.
        local_torque_ += torque;
        return;
    }
    AddTorque(transform().Rotation() * torque, mode);
}

// World torque is brought into the body's frame and added to the local sum. Both are cleared, so
// the same torque is not handed out twice or applied again by ApplyForces.
Vector3 RigidBody::TakeAccumulatedLocalTorque() {
    const Vector3 taken = local_torque_ + glm::inverse(transform().Rotation()) * torque_;
    local_torque_ = Vector3(0.0f);
    torque_ = Vector3(0.0f);
    return taken;
}

// Without a proxy no step would pick the move up, so it is made at once. Otherwise the last call
// before the step wins, and position and rotation are queued independently.
void RigidBody::MovePosition(const Vector3& position) {
    if (proxy_ == nullptr) {
        transform().SetPosition(position);
        return;
    }
    move_position_ = position;
    has_move_position_ = true;
}

void RigidBody::MoveRotation(const Quaternion& rotation) {
    if (proxy_ == nullptr) {
        transform().SetRotation(rotation);
        return;
    }
    move_rotation_ = rotation;
    has_move_rotation_ = true;
}

bool RigidBody::IsSleeping() const {
    const btRigidBody* rigid = physics_detail::SimulatedBody(proxy_);
    return rigid != nullptr && rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (btRigidBody* rigid = physics_detail::SimulatedBody(proxy_)) {
        rigid->activate(true);
    }
}

// Velocities are zeroed so that waking does not resume the old motion. Forces already summed are
// kept, and will wake the body again in ApplyForces.
void RigidBody::Sleep() {
    if (btRigidBody* rigid = physics_detail::SimulatedBody(proxy_)) {
        rigid->setLinearVelocity(btVector3(0, 0, 0));
        rigid->setAngularVelocity(btVector3(0, 0, 0));
        rigid->setActivationState(ISLAND_SLEEPING);
    }
    velocity_ = Vector3(0.0f);
    angular_velocity_ = Vector3(0.0f);
}

void RigidBody::Awake() {}

void RigidBody::OnEnable() {
    physics_detail::CurrentWorld().Register(*this);
}

void RigidBody::OnDisable() {
    // Unlike in OnEnable, there may be no world left at this point, and then there is nothing to
    // unregister from.
    if (auto* world = physics_detail::WorldImpl::Active()) {
        world->Unregister(*this);
    }
}

void RigidBody::OnDestroy() {}

} // namespace rh
