#include "content/scene/RoadSceneBuilder.h"

#include "content/scene/ContentLayers.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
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

// The tile's height grid as triangles, counter-clockwise seen from above so they face up.
std::shared_ptr<const CollisionMesh> TileGround(const TerrainTile& tile) {
    const int n = tile.cells;
    const float step = tile.size / static_cast<float>(n);
    std::vector<Vector3> vertices;
    vertices.reserve(static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int row = 0; row <= n; ++row) {
        for (int column = 0; column <= n; ++column) {
            const float h = tile.heights[static_cast<std::size_t>(row * (n + 1) + column)];
            vertices.emplace_back(tile.origin.x + step * static_cast<float>(column), h,
                                  tile.origin.y + step * static_cast<float>(row));
        }
    }
    std::vector<std::uint32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(n * n * 6));
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const auto a = static_cast<std::uint32_t>(row * (n + 1) + column);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(n + 1);
            const auto d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    return CollisionMesh::Create(std::move(vertices), std::move(triangles));
}

bool NearAnyNode(const TerrainTile& tile, const RoadNetwork& roads, float margin) {
    for (const RoadNode& node : roads.nodes) {
        if (node.position.x > tile.origin.x - margin && node.position.x < tile.origin.x + tile.size + margin &&
            node.position.z > tile.origin.y - margin && node.position.z < tile.origin.y + tile.size + margin) {
            return true;
        }
    }
    return false;
}

} // namespace

void AddRoadGround(GameObject& parent, const GameObject* nav_surface, const RoadNetwork& roads,
                   const SceneryDescription& scenery) {
    GameObject& ground = GameObject::Create("road_ground", &parent.transform());
    if (nav_surface != nullptr) {
        for (Transform* child : nav_surface->transform().Children()) {
            const auto* nav = child->gameObject().GetComponent<MeshCollider>();
            if (nav == nullptr || child->gameObject().Name().rfind("road_nav_", 0) != 0) {
                continue;
            }
            GameObject& surface = GameObject::Create("road_surface", &ground.transform());
            surface.SetLayer(ContentLayers::kRoads);
            surface.AddComponent<MeshCollider>().sharedMesh = nav->sharedMesh;
        }
    }
    for (const TerrainTile& tile : scenery.terrain) {
        if (tile.cells <= 0 || tile.heights.size() != static_cast<std::size_t>((tile.cells + 1) * (tile.cells + 1)) ||
            !NearAnyNode(tile, roads, 30.0f)) {
            continue;
        }
        GameObject& land = GameObject::Create("terrain_ground", &ground.transform());
        land.SetLayer(ContentLayers::kTerrain);
        land.AddComponent<MeshCollider>().sharedMesh = TileGround(tile);
    }
}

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
