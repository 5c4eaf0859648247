/*
 * Gathers the mesh colliders under each root and merges their triangles, moved into world space,
 * into one NavGeometry.
 */
#include "platform/nav/NavGeometryCollector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"

namespace rh {

NavGeometry CollectWalkableGeometry(const std::vector<GameObject*>& roots) {
    NavGeometry geometry;
    for (GameObject* root : roots) {
        if (root == nullptr) {
            continue;
        }
        for (MeshCollider* collider : root->GetComponentsInChildren<MeshCollider>()) {
            if (!collider->enabled() || !collider->sharedMesh || !collider->sharedMesh->IsValid()) {
                continue;
            }
            // Must keep the mesh's vertex order and count, because the triangle indices passed
            // along below still refer to it; Append shifts them past the vertices already held.
            std::vector<Vector3> world;
            world.reserve(collider->sharedMesh->Vertices().size());
            for (const Vector3& local : collider->sharedMesh->Vertices()) {
                world.push_back(collider->transform().TransformPoint(local));
            }
            geometry.Append(world, collider->sharedMesh->Triangles());
        }
    }
    return geometry;
}

} // namespace rh
