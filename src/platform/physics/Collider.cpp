/*
 * Works out a collider's world box and body on demand, and ties its life cycle to the physics
 * world. The box comes from the shape description and the object's current matrix, so it follows a
 * moved object before the next step. Enabling registers the collider, which gives it the proxy
 * that attachedRigidbody() reads first.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// The world box of a local box (centre and half size) placed by a matrix that may scale and turn it.
Bounds TransformedBox(const Matrix4& matrix, const Vector3& local_center, const Vector3& local_half) {
    const Vector3 center = Vector3(matrix * glm::vec4(local_center, 1.0f));
    Vector3 half(0.0f);
    for (int column = 0; column < 3; ++column) {
        // Each column is a local axis, turned and scaled. Half sizes (2, 1, 1) turned 90 degrees
        // about Z give (1, 2, 1).
        half += glm::abs(Vector3(matrix[column])) * local_half[column];
    }
    return Bounds{center, half * 2.0f};
}

} // namespace

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) {
        return Bounds{};
    }
    const physics_detail::ShapeDesc desc = Describe();
    const Matrix4& matrix = transform().LocalToWorldMatrix();
    const Vector3 scale = physics_detail::WorldImpl::ScaleOf(matrix);
    const Vector3 center_world = Vector3(matrix * glm::vec4(desc.center, 1.0f));
    switch (desc.kind) {
    case physics_detail::ShapeKind::Box:
        return TransformedBox(matrix, desc.center, glm::abs(desc.size) * 0.5f);
    case physics_detail::ShapeKind::Sphere: {
        // A sphere stays a sphere under uneven scale: the largest axis scale sets its radius.
        const float radius = std::abs(desc.radius) * std::max({scale.x, scale.y, scale.z});
        return Bounds{center_world, Vector3(2.0f * radius)};
    }
    case physics_detail::ShapeKind::Capsule: {
        const int axis = desc.direction;
        // The two axes across the capsule scale its radius: direction 1 uses axes 2 and 0.
        const float radius = std::abs(desc.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float length = std::max(std::abs(desc.height) * scale[axis], 2.0f * radius);
        const Vector3 along = glm::normalize(Vector3(matrix[axis]));
        // Half the core segment plus the radius: radius 0.5 and length 2 along Y give (0.5, 1,
        // 0.5).
        const Vector3 half = glm::abs(along) * (0.5f * length - radius) + Vector3(radius);
        return Bounds{center_world, half * 2.0f};
    }
    case physics_detail::ShapeKind::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(*this).sharedMesh;
        if (mesh == nullptr || !mesh->IsValid()) {
            return Bounds{center_world, Vector3(0.0f)};
        }
        return TransformedBox(matrix, desc.center + (mesh->LocalMin() + mesh->LocalMax()) * 0.5f,
                              (mesh->LocalMax() - mesh->LocalMin()) * 0.5f);
    }
    }
    return Bounds{center_world, Vector3(0.0f)};
}

RigidBody* Collider::attachedRigidbody() const {
    // While an attachment is pending the stored body may be out of date, so the parents are
    // searched instead.
    if (proxy_ != nullptr && proxy_->body != nullptr && !proxy_->attach_pending) {
        return proxy_->body->body;
    }
    for (const Transform* at = &transform(); at != nullptr; at = at->Parent()) {
        for (const auto& component : at->gameObject().Components()) {
            if (auto* body = dynamic_cast<RigidBody*>(component.get()); body != nullptr && body->isActiveAndEnabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    physics_detail::CurrentWorld().Register(*this);
}

void Collider::OnDisable() {
    // Null once the world is destroyed; a collider disabled after that has nothing to leave.
    if (auto* world = physics_detail::WorldImpl::Active()) {
        world->Unregister(*this);
    }
}

void Collider::OnDestroy() {
    if (auto* world = physics_detail::WorldImpl::Active()) {
        world->Forget(*this);
    }
}

} // namespace rh
