#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

#include <future>
#include <memory>
#include <vector>

namespace rh {

/// Bakes the navigation mesh of a scene once, at start, from the mesh colliders under its object (the track-side
/// and road surfaces), and hands it to the agents that route over it. The geometry is gathered at start; the
/// voxelising runs on a worker thread while frames go on (hundreds of milliseconds on a large world), so the agents
/// get their mesh a little later. Runs that must repeat frame by frame bake at start instead.
class NavMeshSurface : public Component {
public:
    NavBuildSettings settings;
    std::vector<Ref<NavMeshAgent>> agents;
    /// Null until baked, or when the surface gave no mesh.
    std::shared_ptr<const NavMesh> nav_mesh;

    void Start() override;
    void Update() override;
    /// Builds again from what is under the object now, on this thread; a surface without a walkable mesh logs one
    /// warning and leaves the agents without one. True when a mesh was made.
    bool Bake();
    /// Gathers the geometry now and builds on a worker; `Update` hands the result over once it is there.
    void BakeInBackground();
    bool Baking() const { return baking_.valid(); }

private:
    struct Baked {
        std::shared_ptr<const NavMesh> nav_mesh;
        std::string error;
    };
    bool Adopt(Baked baked);

    std::future<Baked> baking_;
};

} // namespace rh
