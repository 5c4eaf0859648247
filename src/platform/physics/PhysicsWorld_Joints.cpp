/*
 * Keeps the Bullet constraint of each joint in step with the bodies it ties together. EnsureJoints
 * passes every proxy to EnsureJoint, which compares what the constraint was built from with the
 * present state, drops it through DropConstraint when they differ, and builds it again once its
 * ends are in the world. The anchor and rest rotation are stored apart from the constraint, so
 * they outlast a rebuild until the partner changes.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rh::physics_detail {

namespace {

// At 1e-6 or shorter a vector has no usable direction, and a zero one would divide to NaN.
Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

// The joint frame in the object's local space: X along the axis, Y along the secondary axis made perpendicular.
Quaternion JointBasis(const Vector3& axis, const Vector3& secondary) {
    const Vector3 x = UnitOr(axis, Vector3(1, 0, 0));
    // Taking away the part along x leaves the perpendicular rest: x = (1, 0, 0) and secondary =
    // (1, 2, 0) leave (0, 2, 0). A secondary parallel to x leaves almost nothing, so a coordinate
    // axis not close to x replaces it.
    Vector3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-4f) {
        y = std::abs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
        y = y - x * glm::dot(y, x);
    }
    y = glm::normalize(y);
    // x cross y makes the basis right-handed, which quat_cast needs to read the matrix as a
    // rotation.
    const Vector3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

} // namespace

void WorldImpl::EnsureJoints() {
    for (auto& joint : joints_) {
        EnsureJoint(*joint);
    }
}

// Bullet must let go of the constraint before it is freed, and the bodies are woken while proxy
// still points at them. Without a constraint the call does nothing.
void WorldImpl::DropConstraint(JointProxy& proxy) {
    if (proxy.constraint == nullptr) {
        return;
    }
    world_.removeConstraint(proxy.constraint.get());
    proxy.constraint.reset();
    // Bodies the joint held start moving at once instead of waiting asleep.
    for (BodyProxy* body : {proxy.own, proxy.other}) {
        if (body != nullptr && body->rigid != nullptr && !body->applied_kinematic) {
            body->rigid->activate(true);
        }
    }
    proxy.own = nullptr;
    proxy.other = nullptr;
}

void WorldImpl::EnsureJoint(JointProxy& proxy) {
    Joint& joint = *proxy.joint;
    RigidBody* own_body = joint.gameObject().GetComponent<RigidBody>();
    BodyProxy* own = own_body != nullptr ? own_body->proxy_ : nullptr;
    RigidBody* target = joint.connectedBody.Get();
    BodyProxy* other = target != nullptr ? target->proxy_ : nullptr;
    const ObjectHandle target_handle = target != nullptr ? target->Handle() : ObjectHandle{};
    if (!(target_handle == proxy.connected)) {
        // A new partner (or none): its placement is taken afresh.
        DropConstraint(proxy);
        proxy.configured = false;
        proxy.connected = target_handle;
    }
    if (own_body == nullptr && !proxy.warned) {
        Log::Warning("{} on \"{}\" needs a RigidBody on its object", joint.TypeName(), joint.gameObject().Name());
        proxy.warned = true;
    }
    const bool ready = own != nullptr && own->in_world && (target == nullptr || (other != nullptr && other->in_world));
    // own == other means the joint is connected to its own body, which leaves nothing to
    // constrain.
    if (!ready || own == other) {
        DropConstraint(proxy);
        return;
    }
    // The frames are relative to each body's centre of mass, so a new frame_version makes them
    // stale even with the same proxies. configured stays true here, so the rebuilt joint keeps its
    // rest pose.
    if (proxy.constraint != nullptr &&
        (proxy.own != own || proxy.other != other || proxy.own_version != own->frame_version ||
         (other != nullptr && proxy.other_version != other->frame_version))) {
        DropConstraint(proxy);
    }
    if (proxy.constraint == nullptr) {
        const Transform& transform = joint.transform();
        const Quaternion frame_rotation = transform.Rotation() * JointBasis(joint.axis, joint.SecondaryAxis());
        const btTransform frame(ToBt(frame_rotation), ToBt(transform.TransformPoint(joint.anchor)));
        if (!proxy.configured) {
            if (joint.autoConfigureConnectedAnchor) {
                joint.connectedAnchor =
                    target != nullptr
                        ? target->transform().InverseTransformPoint(transform.TransformPoint(joint.anchor))
                        : transform.TransformPoint(joint.anchor);
            }
            // The bodies' relative turn when joined is the joint's rest pose.
            proxy.connected_rotation = target != nullptr
                                           ? ToBt(glm::inverse(target->transform().Rotation()) * frame_rotation)
                                           : ToBt(frame_rotation);
            proxy.configured = true;
        }
        btTransform connected_frame;
        if (target != nullptr) {
            // The stored rotation is relative to the partner, so its present rotation brings back
            // the rest frame however far it has turned since.
            connected_frame = btTransform(ToBt(target->transform().Rotation()) * proxy.connected_rotation,
                                          ToBt(target->transform().TransformPoint(joint.connectedAnchor)));
        } else {
            connected_frame = btTransform(proxy.connected_rotation, ToBt(joint.connectedAnchor));
        }
        JointBuild build;
        build.a = own->rigid.get();
        // Without a partner the joint hangs on Bullet's shared immovable body, and frame_b is
        // simply the world-space frame.
        build.b = other != nullptr ? other->rigid.get() : &btTypedConstraint::getFixedBody();
        build.frame_a = own->rigid->getCenterOfMassTransform().inverse() * frame;
        build.frame_b =
            other != nullptr ? other->rigid->getCenterOfMassTransform().inverse() * connected_frame : connected_frame;
        joint.BuildConstraint(build);
        if (build.constraint == nullptr) {
            return;
        }
        proxy.constraint = std::move(build.constraint);
        proxy.own = own;
        proxy.other = other;
        proxy.own_version = own->frame_version;
        proxy.other_version = other != nullptr ? other->frame_version : 0;
        // Bullet's flag is the reverse of enableCollision: true switches off collisions between
        // the linked bodies.
        world_.addConstraint(proxy.constraint.get(), !joint.enableCollision);
    }
    // Two ends that cannot move would give the solver nothing but infinite masses: leave such a joint out.
    const bool movable = own->info.dynamic || (other != nullptr && other->info.dynamic);
    if (proxy.constraint->isEnabled() != movable) {
        proxy.constraint->setEnabled(movable);
    }
}

} // namespace rh::physics_detail
