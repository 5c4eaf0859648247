#include "content/scene/RoadSceneBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "traffic/Waypoint.h"
#include "traffic/Waypoints.h"

#include <string>

namespace rh {

namespace {

std::vector<Waypoint*> NodesAt(const std::vector<int>& indices, const std::vector<Waypoint*>& nodes) {
    std::vector<Waypoint*> listed;
    listed.reserve(indices.size());
    for (int index : indices) {
        if (index >= 0 && static_cast<std::size_t>(index) < nodes.size()) {
            listed.push_back(nodes[static_cast<std::size_t>(index)]);
        }
    }
    return listed;
}

} // namespace

RoadSceneObjects BuildRoadNetwork(Scene& scene, const RoadNetwork& roads) {
    RoadSceneObjects made;
    GameObject& root = scene.CreateGameObject("RoadNetwork");
    made.root = &root;
    made.nodes.assign(roads.nodes.size(), nullptr);

    auto add_node = [&](Transform& parent, int index) {
        const RoadNode& data = roads.nodes[static_cast<std::size_t>(index)];
        GameObject& object = GameObject::Create("wp_" + std::to_string(index), &parent);
        object.transform().SetPosition(data.position);
        auto& node = object.AddComponent<Waypoint>();
        node.is_intersection = data.is_intersection;
        node.low_speed_start = data.low_speed_start;
        node.normal_speed_start = data.normal_speed_start;
        node.highway_start = data.highway_start;
        made.nodes[static_cast<std::size_t>(index)] = &node;
    };
    for (const RoadGroup& road : roads.roads) {
        GameObject& group = GameObject::Create(road.name, &root.transform());
        auto& grouping = group.AddComponent<Waypoints>();
        grouping.closed = road.closed;
        grouping.max_cars = road.max_cars;
        grouping.Highway = road.highway;
        grouping.AllowTrucks = road.allow_trucks;
        for (int index : road.nodes) {
            if (index >= 0 && static_cast<std::size_t>(index) < made.nodes.size() &&
                made.nodes[static_cast<std::size_t>(index)] == nullptr) {
                add_node(group.transform(), index);
            }
        }
    }
    GameObject& junctions = GameObject::Create("junctions", &root.transform());
    for (std::size_t i = 0; i < made.nodes.size(); ++i) {
        if (made.nodes[i] == nullptr) {
            add_node(junctions.transform(), static_cast<int>(i));
        }
    }
    // Links only once every node exists: successors point forwards and backwards through the list.
    for (std::size_t i = 0; i < made.nodes.size(); ++i) {
        made.nodes[i]->waypoints_next.reserve(roads.nodes[i].next.size());
        for (int next : roads.nodes[i].next) {
            if (next >= 0 && static_cast<std::size_t>(next) < made.nodes.size()) {
                made.nodes[i]->waypoints_next.emplace_back(made.nodes[static_cast<std::size_t>(next)]);
            }
        }
    }
    made.car_spawns = NodesAt(roads.car_spawns, made.nodes);
    made.bike_spawns = NodesAt(roads.bike_spawns, made.nodes);
    return made;
}

} // namespace rh
