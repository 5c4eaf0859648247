/*
 * Builds a navigation mesh from the geometry under this object and gives the same mesh to the
 * listed agents. Start picks one of two routes: a blocking bake, or a worker whose result Update
 * collects on a later frame. Both end in Adopt, so nav_mesh and the agents change on the calling
 * thread and not on the worker.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPriority.h"
#include "platform/nav/NavGeometryCollector.h"

#include <chrono>
#include <utility>

namespace rh {

void NavMeshSurface::Start() {
    if (Engine::Current().Config().deterministic_loads) {
        Bake();
    } else {
        BakeInBackground();
    }
}

void NavMeshSurface::Update() {
    // Polls with a zero wait so the frame does not stall. get() empties the future, so a result is
    // adopted once and Baking() turns false.
    if (baking_.valid() && baking_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Adopt(baking_.get());
    }
}

bool NavMeshSurface::Bake() {
    const CostScope cost("building the navigation mesh");
    Baked baked;
    baked.nav_mesh = NavMesh::Build(CollectWalkableGeometry({&gameObject()}), settings, baked.error);
    return Adopt(std::move(baked));
}

void NavMeshSurface::BakeInBackground() {
    const CostScope cost("gathering the navigation geometry");
    // The worker owns its copy of the geometry and settings: the scene may change or go while it runs.
    baking_ = std::async(std::launch::async,
                         [geometry = CollectWalkableGeometry({&gameObject()}), build_settings = settings] {
                             RunThisThreadInTheBackground();
                             Baked baked;
                             baked.nav_mesh = NavMesh::Build(geometry, build_settings, baked.error);
                             return baked;
                         });
}

bool NavMeshSurface::Adopt(Baked baked) {
    nav_mesh = std::move(baked.nav_mesh);
    if (!nav_mesh) {
        Log::Warning("No navigation mesh under {}: {}", gameObject().Name(), baked.error);
    }
    // A failed build hands out null as well, which takes an earlier mesh away from the agents.
    for (const Ref<NavMeshAgent>& agent : agents) {
        if (agent) {
            agent->nav_mesh = nav_mesh;
        }
    }
    return nav_mesh != nullptr;
}

} // namespace rh
