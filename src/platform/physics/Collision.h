#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace rh {

class Collider;
class GameObject;
class RigidBody;
class Transform;

/// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    Vector3 point{0.0f};
    /// Points away from the other collider's surface, towards the receiver.
    Vector3 normal{0.0f};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    /// Negative while the shapes overlap.
    float separation = 0.0f;
};

/// What OnCollisionEnter receives when two solid colliders start touching (at least one on a dynamic body).
struct Collision {
    /// The collider that was hit: the other side.
    Collider* collider = nullptr;
    /// The receiver's own collider.
    Collider* thisCollider = nullptr;
    /// The other side's body, or null when it is static.
    RigidBody* rigidbody = nullptr;
    /// The receiver's velocity minus the other side's, just before the step resolved the contact.
    Vector3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const;
    Transform& transform() const;
};

} // namespace rh
