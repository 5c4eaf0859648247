#pragma once

#include "content/world/CityDescription.h"
#include "content/world/WorldDescription.h"

#include <vector>

namespace rh {

class GameObject;
class Scene;
class Waypoint;

/// The road network as scene objects, for the spawners the rig places.
struct RoadSceneObjects {
    GameObject* root = nullptr;
    /// One node per `RoadNetwork::nodes` entry, in the same order.
    std::vector<Waypoint*> nodes;
    std::vector<Waypoint*> car_spawns;
    std::vector<Waypoint*> bike_spawns;
};

/// Builds "RoadNetwork": one object per road with its `Waypoints`, holding its nodes ("wp_<index>", each a
/// `Waypoint` at the node's position with its flags and successors); nodes no road lists (the turns inside
/// junctions) go under "junctions". Every city, the highway and the scenic roads share the one network.
RoadSceneObjects BuildRoadNetwork(Scene& scene, const RoadNetwork& roads);

/// Solid ground for the road users' wheels under `parent`: the road surfaces of `ribbons`, on the roads' layer.
void AddRoadGround(GameObject& parent, const std::vector<RoadRibbon>& ribbons);
/// The land under `parent`, on the terrain's layer, around the places where a node of `roads`, or the way to one
/// of its successors, lies off the asphalt of `ribbons`.
void AddLaneLand(GameObject& parent, const RoadNetwork& roads, const std::vector<RoadRibbon>& ribbons,
                 const SceneryDescription& scenery);

} // namespace rh
