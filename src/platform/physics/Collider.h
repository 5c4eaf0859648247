#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

#include <cstdint>

namespace rh {

class CollisionMesh;
class RigidBody;

namespace physics_detail {
class WorldImpl;
struct ColliderProxy;

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// A collider's shape in its object's local space (before the object's scale), as the physics world builds it.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0.0f};
    Vector3 size{0.0f}; // box: full size
    float radius = 0.0f;
    float height = 0.0f; // capsule: end to end, caps included
    int direction = 1;   // capsule: 0 = X, 1 = Y, 2 = Z
    const CollisionMesh* mesh = nullptr;

    bool operator==(const ShapeDesc&) const = default;
};
} // namespace physics_detail

/// The shape of a game object for contacts, trigger volumes and queries. A collider on an object with a RigidBody
/// (on the object itself or the nearest one up its parents) moves with that body; otherwise it is static.
/// Enabling or disabling it, `isTrigger`, `center`, its size fields, the object's layer and active state take
/// effect at the next physics step.
class Collider : public Component {
public:
    /// A trigger has no contact response: it reports OnTriggerEnter/OnTriggerExit to both sides instead.
    bool isTrigger = false;
    /// The shape's centre in the object's local space.
    Vector3 center{0.0f};

    /// The world-space box around the collider as its object is placed now; empty while it is disabled.
    Bounds bounds() const;
    /// The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class physics_detail::WorldImpl;
    virtual physics_detail::ShapeDesc Describe() const = 0;

    physics_detail::ColliderProxy* proxy_ = nullptr;
};

} // namespace rh
