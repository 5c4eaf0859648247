#include "platform/nav/NavMeshSurface.h"

#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavGeometryCollector.h"

namespace rh {

void NavMeshSurface::Start() {
    Bake();
}

bool NavMeshSurface::Bake() {
    const CostScope cost("building the navigation mesh");
    std::string error;
    nav_mesh = NavMesh::Build(CollectWalkableGeometry({&gameObject()}), settings, error);
    if (!nav_mesh) {
        Log::Warning("No navigation mesh under {}: {}", gameObject().Name(), error);
    }
    for (const Ref<NavMeshAgent>& agent : agents) {
        if (agent) {
            agent->nav_mesh = nav_mesh;
        }
    }
    return nav_mesh != nullptr;
}

} // namespace rh
