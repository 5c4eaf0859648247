/*
 * Carries state between the game objects and Bullet on both sides of a physics step. Queued moves
 * go into the transforms first, so that the later pass over the bodies picks them up together with
 * other edits. Collider changes become either a rebuild mark or a cheap pose update, and wheels
 * and summed forces are then handed over. After the step, poses and velocities are written back
 * with frozen axes restored from the pose saved just before it. The pose last seen on each
 * transform is remembered, which is how an outside edit is told apart from the simulation's own
 * result.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace rh::physics_detail {

namespace {

// A kinematic body that jumps further than this in one step was placed, not driven: it gets no velocity from it.
constexpr float kTeleportDistance = 10.0f;

// A body set down somewhere else jumped there: sweeping the jump would report every trigger zone in between.
void ForgetSweptPoses(BodyProxy& body) {
    for (ColliderProxy* collider : body.colliders) {
        // RecordNarrowPoses counts this back up to 2, the point at which both stored poses date
        // from after the jump.
        collider->poses_recorded = 0;
    }
}

bool Near(const Vector3& a, const Vector3& b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// A quaternion and its negative are the same rotation, so the dot product is compared by
// magnitude: -1 counts as equal. It is the cosine of half the angle between the two, so a
// tolerance of 1e-6 lets through about 0.003 radians.
bool Near(const btTransform& a, const btTransform& b) {
    const float tolerance = 1e-6f;
    return (a.getOrigin() - b.getOrigin()).length2() <= tolerance * tolerance &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) <= tolerance;
}

btVector3 Scaled(const btVector3& v, const btVector3& factor) {
    return btVector3(v.x() * factor.x(), v.y() * factor.y(), v.z() * factor.z());
}

// `free_axis` ends as the last axis that is not frozen, so it names the single free axis only when
// the result is 2. With X and Z frozen the result is 2 and `free_axis` is 1; with all three frozen
// it stays -1.
int FrozenRotationAxes(std::uint32_t constraints, int& free_axis) {
    int frozen = 0;
    free_axis = -1;
    const std::uint32_t flags[3] = {FreezeRotationX, FreezeRotationY, FreezeRotationZ};
    for (int axis = 0; axis < 3; ++axis) {
        if ((constraints & flags[axis]) != 0) {
            ++frozen;
        } else {
            free_axis = axis;
        }
    }
    return frozen;
}

// Keeps only the part of the turn `from` -> `to` about one world axis (the swing-twist split), so a body free to
// turn about one axis alone keeps its other two exactly.
btQuaternion KeepTurnAbout(const btQuaternion& from, const btQuaternion& to, int axis) {
    // Multiplying by the inverse on the right gives the turn in world axes, which is what the
    // freeze flags name.
    const btQuaternion delta = to * from.inverse();
    btVector3 along(0, 0, 0);
    along[axis] = delta[axis];
    btQuaternion twist(along.x(), along.y(), along.z(), delta.w());
    // A half turn about a perpendicular axis has no part about this one: 180 degrees about X gives
    // (1, 0, 0, 0), and keeping only Y and w leaves zero. That cannot be normalized, so the old
    // rotation stands.
    if (twist.length2() < 1e-12f) {
        return from;
    }
    twist.normalize();
    return (twist * from).normalized();
}

} // namespace

// Only the transform is written here; SyncBodiesIn then sees it differ and passes it to Bullet, so
// this has to run first for a move to count in the same step. Clearing each flag makes a move
// apply once, and leaves later edits of the transform alone.
void WorldImpl::ApplyPendingMoves() {
    for (auto& proxy : bodies_) {
        RigidBody& rb = *proxy->body;
        if (rb.has_move_rotation_) {
            rb.transform().SetRotation(rb.move_rotation_);
            rb.has_move_rotation_ = false;
        }
        if (rb.has_move_position_) {
            rb.transform().SetPosition(rb.move_position_);
            rb.has_move_position_ = false;
        }
    }
}

// Compares each collider with the values last applied to Bullet, so game code can change fields
// and transforms without notifying anyone. A change of trigger flag, layer, shape or scale needs a
// rebuild; a change of pose alone is applied in place.
void WorldImpl::PollColliders() {
    for (auto& owned : colliders_) {
        ColliderProxy& proxy = *owned;
        if (proxy.rebuild_pending || proxy.attach_pending || proxy.placement == Placement::None) {
            continue;
        }
        Collider& collider = *proxy.collider;
        if (collider.isTrigger != proxy.applied_trigger || collider.gameObject().Layer() != proxy.applied_layer) {
            // Placing it again also has its pairs decided afresh.
            MarkRebuild(proxy);
            continue;
        }
        const ShapeDesc desc = collider.Describe();
        if (!(desc == proxy.applied_shape)) {
            MarkRebuild(proxy);
            continue;
        }
        const Matrix4& matrix = collider.transform().LocalToWorldMatrix();
        // Exact equality is enough here: a false difference only costs the finer checks below.
        if (matrix == proxy.applied_matrix) {
            continue;
        }
        proxy.applied_matrix = matrix;
        // The tolerance grows with the scale, so rounding in a large matrix does not cause a
        // rebuild. For a scale of (1, 1, 1) it is about 2.7e-5.
        if (!Near(ScaleOf(matrix), proxy.applied_scale, 1e-5f * (1.0f + glm::length(proxy.applied_scale)))) {
            MarkRebuild(proxy);
            continue;
        }
        // The centre goes through the whole matrix because scale moves it as well: a centre at y =
        // 1 under a scale of 2 lies 2 units from the origin. The rotation is taken from the
        // transform, as a scaled matrix is not a pure rotation.
        const btTransform pose(ToBt(collider.transform().Rotation()),
                               ToBt(Vector3(matrix * glm::vec4(desc.center, 1.0f))));
        if (proxy.placement == Placement::Own) {
            proxy.object->setWorldTransform(pose);
            // With no body behind it, nothing else tells Bullet that this collider moved: bodies
            // asleep against it have to be woken, and its broadphase box refreshed.
            if (proxy.body == nullptr) {
                WakeTouching(*proxy.object);
                world_.updateSingleAabb(proxy.object.get());
            }
        } else if (&collider.gameObject() != &proxy.body->body->gameObject()) {
            // A collider on a child object that moved against its body (a door, a barrier arm).
            const btTransform in_body = PoseOf(proxy.body->body->transform()).inverse() * pose;
            // The world matrix changes whenever the body itself moves, but the pose relative to
            // the body does not. This test keeps ordinary driving from touching the compound. It
            // compares with the last applied pose, so a slow drift adds up until it is applied.
            if (!Near(in_body, proxy.in_body)) {
                proxy.in_body = in_body;
                proxy.body->compound->updateChildTransform(proxy.child_index,
                                                           proxy.body->com_from_object.inverse() * in_body);
            }
        }
    }
}

// Brings mode changes, settings and outside transform edits into Bullet before the step. A dynamic
// body whose transform was not edited keeps Bullet's own pose, so it does not pick up rounding
// from a round trip through the transform.
void WorldImpl::SyncBodiesIn(float dt) {
    for (auto& owned : bodies_) {
        BodyProxy& body = *owned;
        if (!body.in_world) {
            continue;
        }
        RigidBody& rb = *body.body;
        btRigidBody& rigid = *body.rigid;
        if (rb.isKinematic != body.applied_kinematic) {
            if (body.applied_kinematic) {
                // Kinematic to dynamic: it starts at the velocity it was reported moving with.
                RemoveBodyFromWorld(body);
                ApplyBodyMode(body, true);
            } else {
                // Once the body is kinematic, RigidBody::velocity() returns these stored values,
                // so they are taken from Bullet before the switch.
                rb.velocity_ = ToRh(rigid.getLinearVelocity());
                rb.angular_velocity_ = ToRh(rigid.getAngularVelocity());
                RemoveBodyFromWorld(body);
                ApplyBodyMode(body, false);
            }
            AddBodyToWorld(body);
            for (ColliderProxy* collider : body.colliders) {
                collider->poses_recorded = 0;
            }
        }
        const Transform& transform = rb.transform();
        const Vector3 position = transform.Position();
        const Quaternion rotation = transform.Rotation();
        // Bullet's world transform sits at the centre of mass, so the object's pose is shifted by
        // `com_from_object`. SyncBodiesOut undoes the same shift.
        const btTransform target = btTransform(ToBt(rotation), ToBt(position)) * body.com_from_object;
        if (body.applied_kinematic) {
            const btVector3 travel = target.getOrigin() - rigid.getWorldTransform().getOrigin();
            if (travel.length2() > kTeleportDistance * kTeleportDistance) {
                PlaceBody(rigid, target);
                ForgetSweptPoses(body);
            } else {
                // Only the current pose: Bullet derives the contact velocity from the last one.
                rigid.setWorldTransform(target);
            }
        } else {
            ApplyBodySettings(body, dt);
            // SyncBodiesOut stored what the transform returned after its own write, so any
            // difference, however small, means something else moved the object.
            if (position != body.read_position || rotation != body.read_rotation) {
                const btVector3 travel = target.getOrigin() - rigid.getWorldTransform().getOrigin();
                if (travel.length2() > kTeleportDistance * kTeleportDistance) {
                    ForgetSweptPoses(body);
                }
                // The velocity is left as it was, so a dynamic body that is moved by its transform
                // keeps going. It is woken because a sleeping body would stay at the new place
                // without falling.
                rigid.setCenterOfMassTransform(target);
                rigid.activate(true);
            }
        }
        body.read_position = position;
        body.read_rotation = rotation;
    }
}

// Shifts the current pose to the previous one and reads a new one, for colliders that belong to a
// body. After a reset the first call leaves the count at 1, with a previous pose from before the
// reset; from the second call on it is 2 and the pair can be swept.
void WorldImpl::RecordNarrowPoses() {
    for (auto& owned : bodies_) {
        BodyProxy& body = *owned;
        if (!body.in_world) {
            continue;
        }
        const btTransform& body_pose = body.rigid->getWorldTransform();
        for (ColliderProxy* collider : body.colliders) {
            collider->previous_pose = collider->pose;
            if (collider->placement == Placement::Child) {
                // The child transform is relative to the centre of mass, as is the body pose, so
                // their product is the collider's world pose.
                collider->pose = body_pose * body.compound->getChildTransform(collider->child_index);
            } else if (collider->placement == Placement::Own) {
                collider->pose = collider->object->getWorldTransform();
            }
            collider->poses_recorded = std::min(collider->poses_recorded + 1, 2);
        }
    }
}

// Works in two passes because the load on a wheel depends on how many share its body, which is
// known only once the list is complete. With a mass of 1200 and four wheels listed, each one is
// simulated with 300.
void WorldImpl::UpdateWheels(float dt) {
    // The body's weight is shared by the wheels holding it up.
    auto& active = active_wheels_;
    active.clear();
    for (WheelCollider* wheel : wheels_) {
        // Finding the body is repeated only when `body_epoch_` has changed. The proxy is still
        // read through the body each time, since the body can lose it.
        if (wheel->body_epoch_ != body_epoch_) {
            BodyProxy* found = FindBody(wheel->transform());
            wheel->body_ = found != nullptr ? found->body : nullptr;
            wheel->body_epoch_ = body_epoch_;
        }
        BodyProxy* body = wheel->body_ != nullptr ? wheel->body_->proxy_ : nullptr;
        if (body == nullptr || !body->in_world || body->applied_kinematic) {
            wheel->Lift();
            continue;
        }
        active.emplace_back(body, wheel);
    }
    for (const auto& [body, wheel] : active) {
        // C++17 does not let a lambda capture a structured binding directly, hence the named copy.
        const auto count = std::count_if(active.begin(), active.end(),
                                         [body_proxy = body](const auto& item) { return item.first == body_proxy; });
        wheel->Simulate(*this, *body->body, body->body->mass / static_cast<float>(count), dt);
    }
}

// Hands the sums gathered by RigidBody to Bullet and saves the pose and velocity the step starts
// from. It belongs after SyncBodiesIn, so that the saved pose includes any outside move.
void WorldImpl::ApplyForces() {
    for (auto& owned : bodies_) {
        BodyProxy& body = *owned;
        if (!body.in_world) {
            continue;
        }
        RigidBody& rb = *body.body;
        btRigidBody& rigid = *body.rigid;
        if (body.applied_kinematic) {
            // Forces do not move a kinematic body. Its torques stay summed for whoever drives it.
            rb.force_ = rb.acceleration_ = rb.velocity_change_ = Vector3(0.0f);
            // These are cleared as well, so that pushes gathered while kinematic do not all land
            // at once when the body turns dynamic.
            rb.angular_acceleration_ = rb.angular_impulse_ = rb.angular_velocity_change_ = Vector3(0.0f);
            body.pre_step_velocity = rb.velocity_;
            continue;
        }
        const Vector3 zero(0.0f);
        // Only a sum that is not zero wakes the body; waking it regardless would keep every body
        // from ever sleeping.
        const bool pushed = rb.force_ != zero || rb.acceleration_ != zero || rb.velocity_change_ != zero ||
                            rb.torque_ != zero || rb.local_torque_ != zero || rb.angular_acceleration_ != zero ||
                            rb.angular_impulse_ != zero || rb.angular_velocity_change_ != zero;
        if (pushed) {
            rigid.activate();
            const float mass = std::max(rb.mass, 1e-4f);
            rigid.applyCentralForce(ToBt(rb.force_ + rb.acceleration_ * mass));
            const btMatrix3x3& basis = rigid.getWorldTransform().getBasis();
            const btVector3 inv_inertia = rigid.getInvInertiaDiagLocal();
            btVector3 local_alpha = basis.transpose() * ToBt(rb.angular_acceleration_);
            for (int axis = 0; axis < 3; ++axis) {
                // Torque is inertia times angular acceleration, and Bullet stores the inverse
                // inertia per local axis, hence the division: an inverse of 0.5 and an
                // acceleration of 3 give a torque of 6. An inverse of zero marks an axis that
                // cannot turn, and must not be divided by.
                local_alpha[axis] = inv_inertia[axis] > 0.0f ? local_alpha[axis] / inv_inertia[axis] : 0.0f;
            }
            // This torque is in the object's frame, so it is turned by the transform's rotation
            // and not by `basis`, which belongs to the centre of mass frame.
            const btVector3 own_frame_torque = ToBt(rb.transform().Rotation() * rb.local_torque_);
            rigid.applyTorque(ToBt(rb.torque_) + own_frame_torque + basis * local_alpha);
            // A velocity change takes effect at once, while the forces above are integrated over
            // the step. Bullet's setter ignores the linear factor, so it is applied by hand.
            rigid.setLinearVelocity(rigid.getLinearVelocity() +
                                    Scaled(ToBt(rb.velocity_change_), rigid.getLinearFactor()));
            rigid.applyTorqueImpulse(ToBt(rb.angular_impulse_));
            rigid.setAngularVelocity(rigid.getAngularVelocity() +
                                     Scaled(ToBt(rb.angular_velocity_change_), rigid.getAngularFactor()));
            rb.force_ = rb.acceleration_ = rb.velocity_change_ = zero;
            rb.torque_ = rb.local_torque_ = rb.angular_acceleration_ = zero;
            rb.angular_impulse_ = rb.angular_velocity_change_ = zero;
        }
        // A frozen axis starts the step at rest, whatever the velocity was set to.
        rigid.setLinearVelocity(Scaled(rigid.getLinearVelocity(), rigid.getLinearFactor()));
        rigid.setAngularVelocity(Scaled(rigid.getAngularVelocity(), rigid.getAngularFactor()));
        // SyncBodiesOut puts frozen axes back to this pose.
        body.pre_step_pose = rigid.getWorldTransform();
        body.pre_step_velocity = ToRh(rigid.getLinearVelocity());
    }
}

// Writes the result of the step to the transforms of dynamic bodies. Kinematic ones are skipped
// because their transform is the source of their pose.
void WorldImpl::SyncBodiesOut() {
    for (auto& owned : bodies_) {
        BodyProxy& body = *owned;
        if (!body.in_world || body.applied_kinematic) {
            continue;
        }
        RigidBody& rb = *body.body;
        btRigidBody& rigid = *body.rigid;
        // A sleeping body has not moved, so its transform and the remembered pose stay untouched
        // and still agree.
        if (rigid.getActivationState() == ISLAND_SLEEPING) {
            rb.velocity_ = Vector3(0.0f);
            rb.angular_velocity_ = Vector3(0.0f);
            continue;
        }
        btTransform pose = rigid.getWorldTransform();
        const std::uint32_t c = rb.constraints;
        bool held = false;
        if ((c & FreezePosition) != 0) {
            btVector3 origin = pose.getOrigin();
            const btVector3& before = body.pre_step_pose.getOrigin();
            const std::uint32_t flags[3] = {FreezePositionX, FreezePositionY, FreezePositionZ};
            for (int axis = 0; axis < 3; ++axis) {
                if ((c & flags[axis]) != 0) {
                    // Solving contacts can still shift a frozen axis slightly. With Y frozen, a
                    // move from (0, 1, 0) to (2, 0.98, 0) ends at (2, 1, 0).
                    origin[axis] = before[axis];
                }
            }
            pose.setOrigin(origin);
            held = true;
        }
        int free_axis = -1;
        const int frozen = FrozenRotationAxes(c, free_axis);
        if (frozen == 3) {
            pose.setBasis(body.pre_step_pose.getBasis());
            held = true;
        } else if (frozen == 2) {
            pose.setRotation(KeepTurnAbout(body.pre_step_pose.getRotation(), pose.getRotation(), free_axis));
            held = true;
        }
        btVector3 angular = Scaled(rigid.getAngularVelocity(), rigid.getAngularFactor());
        const float spin = angular.length();
        // Scaling the whole vector keeps the axis of the spin: at 14 with a limit of 7 it is
        // halved. A negative limit counts as zero, and the second test avoids dividing by zero
        // when the body is not turning.
        if (spin > rb.maxAngularVelocity && spin > 0.0f) {
            angular *= std::max(rb.maxAngularVelocity, 0.0f) / spin;
        }
        rigid.setAngularVelocity(angular);
        rigid.setLinearVelocity(Scaled(rigid.getLinearVelocity(), rigid.getLinearFactor()));
        if (held) {
            rigid.setWorldTransform(pose);
            // Bullet keeps a separate interpolation pose, which would otherwise still hold the
            // uncorrected one.
            rigid.setInterpolationWorldTransform(pose);
        }
        const btTransform object_pose = pose * body.com_from_object.inverse();
        Transform& transform = rb.transform();
        transform.SetPositionAndRotation(ToRh(object_pose.getOrigin()), ToRh(object_pose.getRotation()));
        // Read back instead of reusing the values written, since passing through a parent can
        // round them and SyncBodiesIn compares exactly.
        body.read_position = transform.Position();
        body.read_rotation = transform.Rotation();
        rb.velocity_ = ToRh(rigid.getLinearVelocity());
        rb.angular_velocity_ = ToRh(angular);
        // Triggers and meshes riding on the body follow it now, so queries after the step find them in place.
        for (ColliderProxy* collider : body.colliders) {
            if (collider->placement != Placement::Own) {
                continue;
            }
            const Matrix4& matrix = collider->collider->transform().LocalToWorldMatrix();
            collider->object->setWorldTransform(
                btTransform(ToBt(collider->collider->transform().Rotation()),
                            ToBt(Vector3(matrix * glm::vec4(collider->applied_shape.center, 1.0f)))));
            // With the matrix recorded, PollColliders does not take the body's own motion for a
            // change.
            collider->applied_matrix = matrix;
        }
    }
    // Boxes of moved objects, for queries between steps.
    world_.updateAabbs();
}

} // namespace rh::physics_detail
