#pragma once

#include "platform/nav/NavMesh.h"

#include <vector>

namespace rh {

class GameObject;

/// The triangles of every active mesh collider under `roots` (the roots included), in world space: the track
/// beds, roads and platforms a route may follow.
NavGeometry CollectWalkableGeometry(const std::vector<GameObject*>& roots);

} // namespace rh
