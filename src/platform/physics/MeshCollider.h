#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rh {

/// Triangles for MeshColliders, shared by every collider that uses them (track beds, terrain tiles, platforms).
/// It does not change once made, so the physics world builds its search tree once per mesh.
class CollisionMesh {
public:
    /// `triangles` holds three vertex indices per triangle.
    CollisionMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangles);

    static std::shared_ptr<const CollisionMesh> Create(std::vector<Vector3> vertices,
                                                       std::vector<std::uint32_t> triangles);

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }
    std::size_t TriangleCount() const { return triangles_.size() / 3; }
    /// At least one triangle and every index names a vertex.
    bool IsValid() const { return valid_; }
    Vector3 LocalMin() const { return local_min_; }
    Vector3 LocalMax() const { return local_max_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> triangles_;
    Vector3 local_min_{0.0f};
    Vector3 local_max_{0.0f};
    bool valid_ = false;
};

/// A triangle mesh. Only for static colliders and kinematic bodies (the rails' trains): a moving mesh has no mass
/// or inertia to give a dynamic body, which is logged and the mesh then only follows the body.
class MeshCollider : public Collider {
public:
    /// Makes sure the physics world exists: a scene built over frames then has the world build its meshes' search
    /// trees before the scene wakes, not in its first frame.
    MeshCollider();

    std::shared_ptr<const CollisionMesh> sharedMesh;

private:
    physics_detail::ShapeDesc Describe() const override;
};

} // namespace rh
