#pragma once

#include "content/rig/GameplayRig.h"
#include "content/world/WorldDescription.h"

namespace rh {

class Scene;

/// Registers "Gameplay" (everything that plays: the railway, the cities and near scenery, the session rig) and
/// "MapB" (the far scenery) with the scene manager; both share the world generated once per process.
void RegisterGameplayScenes();

/// Builds "Gameplay" from `world` into `scene`: the railway, the cities and the near scenery, then the rig.
GameplayRig BuildGameplayScene(Scene& scene, const WorldDescription& world);

} // namespace rh
