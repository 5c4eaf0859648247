#pragma once

#include "content/world/CityDescription.h"
#include "platform/render/ProceduralMesh.h"

#include <memory>
#include <vector>

namespace rh {

class GameObject;
class Scene;

/// The meshes of the terrain tiles, in the order of `scenery.terrain`. The costliest part of the world's looks
/// (every vertex is coloured from its neighbourhood), and pure: a scene's preparation makes them on worker threads.
using TerrainMeshes = std::vector<std::shared_ptr<const MeshData>>;
TerrainMeshes MakeTerrainMeshes(const SceneryDescription& scenery);

/// Builds the near scenery of "Gameplay": terrain tiles, rivers, the trees and props not marked `extra`; the
/// terrain from `terrain` when it was made beforehand (one mesh per tile), else here. Returns the root object.
GameObject* BuildNearScenery(Scene& scene, const SceneryDescription& scenery, const TerrainMeshes* terrain = nullptr);

/// Builds "MapB": the dense extra buildings, trees and props (everything marked `extra`), merged per 64 m square.
/// Returns the root object; its contents follow in two later parts of the scene's build (`SceneManager::Later`:
/// at once outside a build), so `cities` and `scenery` must outlive the build.
GameObject* BuildMapBScenery(Scene& scene, const CityDescription& cities, const SceneryDescription& scenery);

} // namespace rh
