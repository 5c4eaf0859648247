/*
 * Gives the roads their collision ground and turns the road description into linked waypoint
 * objects. AddRoadGround makes the asphalt solid, and AddLaneLand adds patches of terrain where
 * lanes leave that asphalt, using RibbonCover to tell which points are off it and TilePatch to cut
 * the cells out of a tile. BuildRoadNetwork creates a Waypoint for each described node and then
 * links them. The two ground functions work from the descriptions alone, so they don't need the
 * waypoints to exist.
 */
#include "content/scene/RoadSceneBuilder.h"

#include "content/scene/ContentLayers.h"
#include "content/scene/SceneMeshes.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "traffic/Waypoint.h"
#include "traffic/Waypoints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace rh {

namespace {

// Indices outside `nodes` are skipped, so the result can be shorter than the list given; order and
// repeats are kept.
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

// The cells of a tile whose corners are `keep`, as triangles counter-clockwise seen from above so they face up.
std::shared_ptr<const CollisionMesh> TilePatch(const TerrainTile& tile, const std::set<int>& keep) {
    // Cells count n to a row but corners n + 1. With n = 4, cell 6 is column 2, row 1, and its
    // corners are 7, 8, 12 and 13. `n` must be above 0 and `heights` must hold (n + 1) squared
    // values, which AddLaneLand checks before it records a cell.
    const int n = tile.cells;
    const float step = tile.size / static_cast<float>(n);
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    std::unordered_map<int, std::uint32_t> made;
    auto vertex = [&](int column, int row) {
        const int index = row * (n + 1) + column;
        // A corner shared by neighbouring cells becomes one vertex. The number offered is the
        // place the vertex will take if the corner is new; otherwise the stored one is used.
        const auto [at, fresh] = made.emplace(index, static_cast<std::uint32_t>(vertices.size()));
        if (fresh) {
            vertices.emplace_back(tile.origin.x + step * static_cast<float>(column),
                                  tile.heights[static_cast<std::size_t>(index)],
                                  tile.origin.y + step * static_cast<float>(row));
        }
        return at->second;
    };
    for (int cell : keep) {
        const int column = cell % n;
        const int row = cell / n;
        const std::uint32_t a = vertex(column, row);
        const std::uint32_t b = vertex(column + 1, row);
        const std::uint32_t c = vertex(column, row + 1);
        const std::uint32_t d = vertex(column + 1, row + 1);
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
    return CollisionMesh::Create(std::move(vertices), std::move(triangles));
}

/// The asphalt's footprint on the ground: every ribbon segment, binned by 64 m squares.
class RibbonCover {
public:
    explicit RibbonCover(const std::vector<RoadRibbon>& ribbons) {
        for (const RoadRibbon& ribbon : ribbons) {
            for (std::size_t i = 1; i < ribbon.path.size(); ++i) {
                // Inner joints are round (the next segment goes on from there); a ribbon's own ends are square.
                const Segment segment{Vector2(ribbon.path[i - 1].x, ribbon.path[i - 1].z),
                                      Vector2(ribbon.path[i].x, ribbon.path[i].z), ribbon.width * 0.5f, i > 1,
                                      i + 1 < ribbon.path.size()};
                // A segment is filed in every square that its bounding box, widened by half the
                // ribbon, touches. That is why Covers can look in the point's own square only. A
                // segment from x 60 to 70 with a width of 8 spans 56 to 74 and goes into squares 0
                // and 1.
                const Vector2 low = glm::min(segment.a, segment.b) - segment.half_width;
                const Vector2 high = glm::max(segment.a, segment.b) + segment.half_width;
                for (int x = Cell(low.x); x <= Cell(high.x); ++x) {
                    for (int z = Cell(low.y); z <= Cell(high.y); ++z) {
                        cells_[Key(x, z)].push_back(segment);
                    }
                }
            }
        }
    }

    /// Whether `point` lies on the asphalt, a little in from its edges (a ribbon ends square at its last point).
    bool Covers(const Vector3& point) const {
        const Vector2 p(point.x, point.z);
        const auto found = cells_.find(Key(Cell(p.x), Cell(p.y)));
        if (found == cells_.end()) {
            return false;
        }
        for (const Segment& segment : found->second) {
            const Vector2 ab = segment.b - segment.a;
            // `t` is how far along the segment the point lies, 0 at `a` and 1 at `b`. The lower
            // bound keeps two equal points from dividing by zero.
            const float t = glm::dot(p - segment.a, ab) / std::max(glm::dot(ab, ab), 1e-6f);
            // Beyond a square end the segment covers nothing. Beyond a round one the clamp below
            // measures from the end point, which fills the outside of a bend.
            if ((t < 0.0f && !segment.round_a) || (t > 1.0f && !segment.round_b)) {
                continue;
            }
            // The half metre is taken off each side: a ribbon 8 m wide covers points less than 3.5
            // m from its middle line.
            if (glm::length(p - (segment.a + ab * std::clamp(t, 0.0f, 1.0f))) < segment.half_width - 0.5f) {
                return true;
            }
        }
        return false;
    }

private:
    struct Segment {
        Vector2 a;
        Vector2 b;
        float half_width;
        bool round_a;
        bool round_b;
    };
    // Rounding down rather than towards zero puts -10 m in square -1, so the squares on both sides
    // of 0 stay equally large.
    static int Cell(float metres) { return static_cast<int>(std::floor(metres / 64.0f)); }
    // Each square number fills its own half of the key. The cast to unsigned keeps a negative z
    // from spreading its sign bits over x's half.
    static long long Key(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
    std::unordered_map<long long, std::vector<Segment>> cells_;
};

} // namespace

void AddRoadGround(GameObject& parent, const std::vector<RoadRibbon>& ribbons) {
    GameObject& ground = GameObject::Create("road_ground", &parent.transform());
    // The asphalt as a few large meshes, one per square of 512 m: every collider costs the physics a look each step,
    // however still it stands.
    std::map<std::pair<int, int>, MeshData> squares;
    for (const RoadRibbon& ribbon : ribbons) {
        if (ribbon.path.size() < 2) {
            continue;
        }
        // A ribbon goes whole into the square of its first point, so a mesh can reach beyond its
        // square; nothing is cut at the borders.
        const Vector3& first = ribbon.path.front();
        const std::pair<int, int> square(static_cast<int>(std::floor(first.x / 512.0f)),
                                         static_cast<int>(std::floor(first.z / 512.0f)));
        squares[square].Append(scene_mesh::Ribbon(ribbon.path, ribbon.width, 0.05f, Color::White(), 8.0f));
    }
    for (auto& [square, mesh] : squares) {
        GameObject& surface = GameObject::Create("road_surface", &ground.transform());
        surface.SetLayer(ContentLayers::kRoads);
        // Only positions and indices are needed for collision; they are moved out, which leaves
        // the square's mesh spent.
        surface.AddComponent<MeshCollider>().sharedMesh =
            CollisionMesh::Create(std::move(mesh.positions), std::move(mesh.indices));
    }
}

void AddLaneLand(GameObject& parent, const RoadNetwork& roads, const std::vector<RoadRibbon>& ribbons,
                 const SceneryDescription& scenery) {
    GameObject& ground = GameObject::Create("lane_land", &parent.transform());
    // Where a lane runs off the asphalt (past the end of a turning place), the land around it is made solid: only
    // those cells, as a collider is costly to wake and to keep.
    const RibbonCover cover(ribbons);
    std::map<std::size_t, std::set<int>> patches;
    constexpr float kAround = 12.0f;
    // The tiles by the square of `kTileSquare` metres their origin lies in (a point's tile is in its own square or
    // the one below or left of it).
    constexpr float kTileSquare = 256.0f;
    std::map<std::pair<int, int>, std::vector<std::size_t>> tiles_by_square;
    auto square_of = [](float x, float z) {
        return std::make_pair(static_cast<int>(std::floor(x / kTileSquare)),
                              static_cast<int>(std::floor(z / kTileSquare)));
    };
    float largest = 0.0f;
    for (std::size_t i = 0; i < scenery.terrain.size(); ++i) {
        tiles_by_square[square_of(scenery.terrain[i].origin.x, scenery.terrain[i].origin.y)].push_back(i);
        largest = std::max(largest, scenery.terrain[i].size);
    }
    // A tile starts at its low corner, so one that reaches the point may start several squares
    // below it. With tiles of 256 m this is ceil(280 / 256) = 2 squares back. One square ahead is
    // enough for tiles that start within `kAround` above the point.
    const int reach = static_cast<int>(std::ceil((largest + 2.0f * kAround) / kTileSquare));
    auto land_under = [&](const Vector3& point) {
        if (cover.Covers(point)) {
            return;
        }
        std::vector<std::size_t> near;
        const auto [sx, sz] = square_of(point.x, point.z);
        for (int dx = -reach; dx <= 1; ++dx) {
            for (int dz = -reach; dz <= 1; ++dz) {
                const auto found = tiles_by_square.find({sx + dx, sz + dz});
                if (found != tiles_by_square.end()) {
                    near.insert(near.end(), found->second.begin(), found->second.end());
                }
            }
        }
        for (std::size_t i : near) {
            const TerrainTile& tile = scenery.terrain[i];
            const int n = tile.cells;
            // A tile without cells, or whose heights don't match its cell count, is left out, as
            // the cell numbers below would not fit it.
            if (n <= 0 || tile.heights.size() != static_cast<std::size_t>((n + 1) * (n + 1))) {
                continue;
            }
            const float step = tile.size / static_cast<float>(n);
            auto cell_of = [&](float metres) { return static_cast<int>(std::floor(metres / step)); };
            // The cells within 12 m of the point, held to the tile. With 8 m cells and a point 100
            // m from the origin these are columns 11 to 14. For a tile out of range the first
            // exceeds the last, so the loops don't run and no empty patch is recorded.
            const int c0 = std::max(cell_of(point.x - kAround - tile.origin.x), 0);
            const int c1 = std::min(cell_of(point.x + kAround - tile.origin.x), n - 1);
            const int r0 = std::max(cell_of(point.z - kAround - tile.origin.y), 0);
            const int r1 = std::min(cell_of(point.z + kAround - tile.origin.y), n - 1);
            for (int row = r0; row <= r1; ++row) {
                for (int column = c0; column <= c1; ++column) {
                    // Points close together ask for the same cells; the set keeps each once, so no
                    // triangle is doubled.
                    patches[i].insert(row * n + column);
                }
            }
        }
    };
    for (const RoadNode& node : roads.nodes) {
        land_under(node.position);
        for (int next : node.next) {
            if (next >= 0 && static_cast<std::size_t>(next) < roads.nodes.size()) {
                // The midpoint is tested as well, since a link can leave the asphalt between two
                // nodes that both lie on it.
                land_under((node.position + roads.nodes[static_cast<std::size_t>(next)].position) * 0.5f);
            }
        }
    }
    for (const auto& [tile, cells] : patches) {
        GameObject& land = GameObject::Create("terrain_ground", &ground.transform());
        land.SetLayer(ContentLayers::kTerrain);
        land.AddComponent<MeshCollider>().sharedMesh = TilePatch(scenery.terrain[tile], cells);
    }
}

RoadSceneObjects BuildRoadNetwork(Scene& scene, const RoadNetwork& roads) {
    RoadSceneObjects made;
    GameObject& root = scene.CreateGameObject("RoadNetwork");
    made.root = &root;
    // Slot i belongs to node i of the description, and null means not built yet; both loops below
    // rely on that.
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
            // A node listed by several roads, or twice by one, is built once, under the first road
            // that names it. Indices out of range are passed over.
            if (index >= 0 && static_cast<std::size_t>(index) < made.nodes.size() &&
                made.nodes[static_cast<std::size_t>(index)] == nullptr) {
                add_node(group.transform(), index);
            }
        }
    }
    GameObject& junctions = GameObject::Create("junctions", &root.transform());
    // Nodes that no road listed are gathered here. After this loop no slot is null, so the linking
    // below can use each one unchecked.
    for (std::size_t i = 0; i < made.nodes.size(); ++i) {
        if (made.nodes[i] == nullptr) {
            add_node(junctions.transform(), static_cast<int>(i));
        }
    }
    // Links only once every node exists: successors point forwards and backwards through the list.
    for (std::size_t i = 0; i < made.nodes.size(); ++i) {
        made.nodes[i]->waypoints_next.reserve(roads.nodes[i].next.size());
        for (int next : roads.nodes[i].next) {
            // A successor out of range is dropped, so the links can be fewer than the description
            // lists.
            if (next >= 0 && static_cast<std::size_t>(next) < made.nodes.size()) {
                made.nodes[i]->waypoints_next.emplace_back(made.nodes[static_cast<std::size_t>(next)]);
            }
        }
    }
    // Picked from the finished nodes, so this has to come after both building loops.
    made.car_spawns = NodesAt(roads.car_spawns, made.nodes);
    made.bike_spawns = NodesAt(roads.bike_spawns, made.nodes);
    return made;
}

} // namespace rh
