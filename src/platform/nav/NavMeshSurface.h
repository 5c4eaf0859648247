#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

#include <memory>
#include <vector>

namespace rh {

/// Bakes the navigation mesh of a scene once, at start, from the mesh colliders under its object (the track-side
/// and road surfaces), and hands it to the agents that route over it.
class NavMeshSurface : public Component {
public:
    NavBuildSettings settings;
    std::vector<Ref<NavMeshAgent>> agents;
    /// Null until baked, or when the surface gave no mesh.
    std::shared_ptr<const NavMesh> nav_mesh;

    void Start() override;
    /// Builds again from what is under the object now; a surface without a walkable mesh logs one warning and
    /// leaves the agents without one. True when a mesh was made.
    bool Bake();
};

} // namespace rh
