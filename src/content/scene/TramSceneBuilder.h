#pragma once

#include "content/world/CityDescription.h"

#include <vector>

namespace rh {

class GameObject;
class Scene;
class Tram;

/// What the tram builder placed for one line.
struct TramSceneLine {
    GameObject* root = nullptr;
    GameObject* tram = nullptr;
    Tram* driver = nullptr;
    /// "Semafor" under the root, its heads' volumes as children.
    GameObject* signal = nullptr;
};

/// The tram lines of "Gameplay": for each, "TramLine_<i>" with its route and street rails, the solid ground
/// under the loop, its stops ("tram_stop" volumes and platforms), its own lights, and the tram standing on the
/// first waypoint with its driver, which starts with the scene.
std::vector<TramSceneLine> BuildTramLines(Scene& scene, const CityDescription& cities);

} // namespace rh
