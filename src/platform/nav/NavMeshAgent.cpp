/*
 * Teleports by setting the object's position, and plans from that same position over a mesh shared
 * with its owner.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Transform.h"

namespace rh {

void NavMeshAgent::Warp(const Vector3& position) {
    transform().SetPosition(position);
}

NavPath NavMeshAgent::CalculatePath(const Vector3& target) const {
    if (!nav_mesh) {
        return {};
    }
    return nav_mesh->CalculatePath(transform().Position(), target);
}

} // namespace rh
