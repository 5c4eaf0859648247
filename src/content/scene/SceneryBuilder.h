#pragma once

#include "content/world/CityDescription.h"

namespace rh {

class GameObject;
class Scene;

/// Builds the near scenery of "Gameplay": terrain tiles, rivers, the trees and props not marked `extra`.
/// Returns the root object.
GameObject* BuildNearScenery(Scene& scene, const SceneryDescription& scenery);

/// Builds "MapB": the dense extra buildings, trees and props (everything marked `extra`), merged per 64 m square.
/// Returns the root object.
GameObject* BuildMapBScenery(Scene& scene, const CityDescription& cities, const SceneryDescription& scenery);

} // namespace rh
