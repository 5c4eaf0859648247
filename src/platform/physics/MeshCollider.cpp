/*
 * Checks and measures a triangle mesh once, as it is built, and hands a collider's shape to the
 * physics world as a description pointing at that mesh. The description borrows the mesh: the
 * collider's `sharedMesh` is what keeps it alive.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace rh {

CollisionMesh::CollisionMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangles)
    : vertices_(std::move(vertices)), triangles_(std::move(triangles)) {
    // Six indices make two triangles and pass, seven do not; an empty list fails as well.
    valid_ = !triangles_.empty() && triangles_.size() % 3 == 0;
    for (const std::uint32_t index : triangles_) {
        if (index >= vertices_.size()) {
            valid_ = false;
            break;
        }
    }
    // Bounds take in unused vertices too; without vertices they stay at zero.
    if (!vertices_.empty()) {
        local_min_ = vertices_.front();
        local_max_ = vertices_.front();
        for (const Vector3& vertex : vertices_) {
            local_min_ = glm::min(local_min_, vertex);
            local_max_ = glm::max(local_max_, vertex);
        }
    }
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(std::vector<Vector3> vertices,
                                                           std::vector<std::uint32_t> triangles) {
    return std::make_shared<const CollisionMesh>(std::move(vertices), std::move(triangles));
}

MeshCollider::MeshCollider() {
    Engine::Current().Service<PhysicsWorld>();
}

physics_detail::ShapeDesc MeshCollider::Describe() const {
    return {.kind = physics_detail::ShapeKind::Mesh, .center = center, .mesh = sharedMesh.get()};
}

} // namespace rh
