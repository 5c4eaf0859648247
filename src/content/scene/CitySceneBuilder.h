#pragma once

#include "content/world/CityDescription.h"

#include <vector>

namespace rh {

class GameObject;
class Scene;
class Transform;

/// What the city builder made that other code looks up: the road objects the traffic will plug into.
struct CitySceneObjects {
    /// Root of everything the builder made.
    GameObject* root = nullptr;
    /// One object "Semafor_<i>" per `TrafficLight` junction, its heads' volume objects (tagged "semaforOff") as
    /// children.
    std::vector<GameObject*> traffic_lights;
    std::vector<GameObject*> level_crossings;
    /// "CaleFerata_line_<i>": the crossings of roads over the line the rail vehicles run on.
    std::vector<GameObject*> line_crossings;
    std::vector<GameObject*> give_ways;
    std::vector<GameObject*> pedestrian_crossings;
    std::vector<GameObject*> barriers;
};

/// Builds the cities and the near scenery of "Gameplay" (terrain, rivers, the trees and props not marked
/// `extra`, see `BuildNearScenery`): roads with markings and sidewalks, buildings (merged per 64 m square),
/// street lights, traffic-light poles with lamps and their volumes, give-way and crossing signs, zebra
/// crossings, the level crossing with its gates, warning lights, scenic track and the crossing's train, lanes
/// and marker volumes. Buildings marked `extra` are left to `BuildMapBScenery`.
CitySceneObjects BuildCityScenery(Scene& scene, const CityDescription& cities, const SceneryDescription& scenery);
/// The cities alone, without the near scenery.
CitySceneObjects BuildCities(Scene& scene, const CityDescription& cities);

/// Collision meshes of every road surface under `nav_surface` (triggers, so nothing runs into them), for the
/// overhead map's navigation mesh; one per ~250 m of road.
void AddRoadNavColliders(GameObject& nav_surface, const CityDescription& cities);

} // namespace rh
