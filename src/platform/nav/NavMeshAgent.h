#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

#include <memory>

namespace rh {

/// Something that finds its way over a navigation mesh; it stands where its object stands.
class NavMeshAgent : public Component {
public:
    std::shared_ptr<const NavMesh> nav_mesh;

    /// Moves the agent's object to `position` at once, without walking there.
    void Warp(const Vector3& position);
    /// The path from where the agent stands to `target`; empty without a mesh or a way there.
    NavPath CalculatePath(const Vector3& target) const;
};

} // namespace rh
