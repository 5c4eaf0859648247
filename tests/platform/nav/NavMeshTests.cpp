/*
 * Checks navigation meshes from the triangles they are built of to the agents that walk on them.
 * The first tests build meshes from hand-made rectangles and ask them for nearest points and
 * paths. The later ones gather triangles from colliders in a scene, let an agent find paths from
 * its own position, and have a surface component bake its colliders and hand the mesh to its
 * agents, at once or from a worker thread. Positions are compared with tolerances, because a built
 * mesh follows its source only roughly.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavGeometryCollector.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/MeshCollider.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace rh {
namespace {

// A flat rectangle at height y, as two triangles; `flip` reverses their winding.
void AddRect(NavGeometry& geometry, float x0, float z0, float x1, float z1, float y = 0.0f, bool flip = false) {
    // Corners run around the rectangle from (x0, z0). The order 0, 2, 1 gives a normal, by the
    // cross product of its edges, that points up; 0, 1, 2 points down. Indices count from this
    // rectangle's own first corner, so repeated calls can build up one geometry.
    std::vector<Vector3> vertices{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    std::vector<std::uint32_t> triangles =
        flip ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    geometry.Append(vertices, triangles);
}

std::shared_ptr<NavMesh> BuildOrFail(const NavGeometry& geometry, const NavBuildSettings& settings = {}) {
    std::string error;
    auto mesh = NavMesh::Build(geometry, settings, error);
    // EXPECT and not ASSERT, as gtest's ASSERT macros cannot be used in a function that returns a
    // value. The test goes on after a failure, so callers check for null before using the mesh.
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

// Starting at the second corner makes the length 0 for a path with one corner or none.
float PathLength(const NavPath& path) {
    float length = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        length += glm::length(path.corners[i] - path.corners[i - 1]);
    }
    return length;
}

TEST(NavMesh, SampleFindsTheNearestPointOnlyWithinTheRadius) {
    NavGeometry geometry;
    AddRect(geometry, 0.0f, 0.0f, 100.0f, 100.0f);
    auto mesh = BuildOrFail(geometry);
    ASSERT_NE(mesh, nullptr);

    const auto above = mesh->SamplePosition({50.0f, 30.0f, 40.0f}, 250.0f);
    ASSERT_TRUE(above.has_value());
    EXPECT_NEAR(above->x, 50.0f, 0.5f);
    EXPECT_NEAR(above->y, 0.0f, 0.6f);
    EXPECT_NEAR(above->z, 40.0f, 0.5f);

    // The nearest edge is 100 units away, well inside the radius of 250.
    const auto beside = mesh->SamplePosition({-100.0f, 0.0f, 50.0f}, 250.0f);
    ASSERT_TRUE(beside.has_value());
    EXPECT_NEAR(beside->x, 0.0f, 2.5f); // the edge is eroded by the agent radius
    EXPECT_NEAR(beside->z, 50.0f, 1.0f);

    // Farther than the radius straight out, and diagonally off a corner (inside a 250 box, beyond 250 away).
    EXPECT_FALSE(mesh->SamplePosition({-300.0f, 0.0f, 50.0f}, 250.0f).has_value());
    // The nearest corner is (100, 100), so the offset is 200 along both axes but about 283 in a
    // straight line.
    EXPECT_FALSE(mesh->SamplePosition({300.0f, 0.0f, 300.0f}, 250.0f).has_value());
}

TEST(NavMesh, PathTurnsAroundTheCornerOfAnLShapedRoad) {
    NavGeometry geometry;
    // The two rectangles share the square from (80, 0) to (100, 20), which joins them into one
    // road.
    AddRect(geometry, 0.0f, 0.0f, 100.0f, 20.0f);
    AddRect(geometry, 80.0f, 0.0f, 100.0f, 100.0f);
    // One tile, and small tiles whose seams the path must cross.
    for (int tile_cells : {64, 16}) {
        SCOPED_TRACE(tile_cells);
        NavBuildSettings settings;
        settings.tile_cells = tile_cells;
        auto mesh = BuildOrFail(geometry, settings);
        ASSERT_NE(mesh, nullptr);

        const Vector3 start(10.0f, 0.0f, 10.0f);
        const Vector3 end(90.0f, 0.0f, 90.0f);
        const NavPath path = mesh->CalculatePath(start, end);
        // Start and end alone would be a straight line across the gap, so at least one turn has to
        // lie between them.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_FALSE(path.partial);
        EXPECT_NEAR(glm::length(path.corners.front() - start), 0.0f, 1.0f);
        EXPECT_NEAR(glm::length(path.corners.back() - end), 0.0f, 1.0f);
        // Every leg stays on the road: its middle is on the surface, never in the missing square.
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
            const Vector3 middle = (path.corners[i] + path.corners[i - 1]) * 0.5f;
            // The missing square is x below 80 with z above 20; one unit of slack allows for the
            // mesh's rough edge.
            EXPECT_FALSE(middle.x < 79.0f && middle.z > 21.0f) << "leg " << i << " cuts the corner";
        }
        // The straight line is about 113 units, while the way around the inner corner at (80, 20)
        // is about 141.
        EXPECT_GT(PathLength(path), glm::length(end - start) + 1.0f);
    }
}

TEST(NavMesh, PathToAnUnreachableIslandStopsShortAndOffTheMeshIsEmpty) {
    NavGeometry geometry;
    // Fifty units of empty ground lie between the two squares.
    AddRect(geometry, 0.0f, 0.0f, 50.0f, 50.0f);
    AddRect(geometry, 100.0f, 0.0f, 150.0f, 50.0f);
    auto mesh = BuildOrFail(geometry);
    ASSERT_NE(mesh, nullptr);

    const NavPath to_island = mesh->CalculatePath({10.0f, 0.0f, 25.0f}, {125.0f, 0.0f, 25.0f});
    ASSERT_FALSE(to_island.corners.empty());
    EXPECT_TRUE(to_island.partial);
    // A partial path ends on the starting square, whose edge is at x = 50.
    EXPECT_LT(to_island.corners.back().x, 51.0f);

    // An end or a start hundreds of units from the mesh gives no corners at all, unlike the
    // island, which is on the mesh but cut off.
    EXPECT_TRUE(mesh->CalculatePath({10.0f, 0.0f, 25.0f}, {75.0f, 0.0f, 500.0f}).corners.empty());
    EXPECT_TRUE(mesh->CalculatePath({75.0f, 0.0f, -300.0f}, {10.0f, 0.0f, 25.0f}).corners.empty());
}

TEST(NavMesh, WalkabilityFollowsTheSlopeWhicheverWayFacesPoint) {
    struct Case {
        const char* name;
        bool flip;
        float rise; // over 40 units
        bool walkable;
    };
    // A rise of 10 over 40 units is a slope of about 14 degrees and one of 400 about 84. With
    // nothing walkable left, the build returns null and gives a reason.
    for (const Case& c : {Case{"flat", false, 0.0f, true}, Case{"flat, other winding", true, 0.0f, true},
                          Case{"gentle ramp", false, 10.0f, true}, Case{"wall", false, 400.0f, false}}) {
        NavGeometry geometry;
        geometry.Append({{0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}, {40.0f, c.rise, 40.0f}, {0.0f, c.rise, 40.0f}},
                        c.flip ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}
                               : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
        std::string error;
        const auto mesh = NavMesh::Build(geometry, {}, error);
        EXPECT_EQ(mesh != nullptr, c.walkable) << c.name << ": " << error;
        if (!c.walkable) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::string error;
    EXPECT_EQ(NavMesh::Build({}, {}, error), nullptr);
    EXPECT_FALSE(error.empty());
    NavGeometry broken;
    // Two vertices and an index of 7: the build must refuse this instead of reading past the end.
    broken.vertices = {{0, 0, 0}, {1, 0, 0}};
    broken.triangles = {0, 1, 7};
    EXPECT_EQ(NavMesh::Build(broken, {}, error), nullptr);
}

TEST(NavMesh, LongNarrowTrackBedsKeepTheirWidth) {
    // Long and narrow like a track bed: built tile by tile at full resolution, so it is neither too coarse to
    // survive the agent's margin nor one huge slow region.
    NavGeometry geometry;
    AddRect(geometry, -15.0f, 0.0f, 15.0f, 8000.0f);
    auto mesh = BuildOrFail(geometry);
    ASSERT_NE(mesh, nullptr);
    const NavPath path = mesh->CalculatePath({0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 7900.0f});
    ASSERT_GE(path.corners.size(), 2u);
    // The path has to cross tile after tile; one broken seam would leave its end far short of
    // 7900.
    EXPECT_NEAR(path.corners.back().z, 7900.0f, 10.0f);
}

TEST(NavGeometry, CollectsActiveMeshCollidersInWorldSpace) {
    TestScene scene;
    // One mesh shared by three colliders, so the results differ by transform and by which objects
    // are taken in.
    const auto quad = CollisionMesh::Create({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject& root = scene.Create("Ground");
    root.transform().SetPosition({100.0f, 5.0f, 0.0f});
    GameObject& road = GameObject::Create("Road", &root.transform());
    road.transform().SetLocalPosition({0.0f, 0.0f, 50.0f});
    road.AddComponent<MeshCollider>().sharedMesh = quad;
    GameObject& hidden = GameObject::Create("Hidden", &root.transform());
    hidden.AddComponent<MeshCollider>().sharedMesh = quad;
    hidden.SetActive(false);
    GameObject& other = scene.Create("Elsewhere");
    other.AddComponent<MeshCollider>().sharedMesh = quad;

    // The null root is passed over. Four vertices mean one quad: the inactive child and the object
    // outside this root are left out.
    const NavGeometry geometry = CollectWalkableGeometry({&root, nullptr});
    ASSERT_EQ(geometry.vertices.size(), 4u);
    EXPECT_EQ(geometry.triangles.size(), 6u);
    // Corner (10, 0, 10) plus the road's (0, 0, 50) and the parent's (100, 5, 0).
    EXPECT_EQ(geometry.vertices[2], Vector3(110.0f, 5.0f, 60.0f));

    const NavGeometry both = CollectWalkableGeometry({&root, &other});
    ASSERT_EQ(both.triangles.size(), 12u);
    EXPECT_EQ(both.triangles[6], 4u); // the second mesh's indices follow the first's vertices
}

TEST(NavMeshAgent, WarpsAndPathsFromWhereItStands) {
    NavGeometry geometry;
    AddRect(geometry, 0.0f, 0.0f, 100.0f, 100.0f);
    TestScene scene;
    NavMeshAgent& agent = scene.Create("Agent").AddComponent<NavMeshAgent>();
    // Without a mesh an agent answers with an empty path.
    EXPECT_TRUE(agent.CalculatePath({50.0f, 0.0f, 50.0f}).corners.empty());

    agent.nav_mesh = BuildOrFail(geometry);
    agent.Warp({20.0f, 0.0f, 30.0f});
    EXPECT_EQ(agent.transform().Position(), Vector3(20.0f, 0.0f, 30.0f));
    const NavPath path = agent.CalculatePath({80.0f, 0.0f, 70.0f});
    // Nothing stands in the way on an open square, so the path is one straight leg, beginning
    // where the agent was warped to.
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.front().x, 20.0f, 1.0f);
    EXPECT_NEAR(path.corners.front().z, 30.0f, 1.0f);
}

/// A 60 m square road under a surface with one agent, baked at start.
struct SurfaceScene {
    // Members are built in this order, and later ones use scene and ground. The tests also unpack
    // the struct by position, so moving or adding a member means changing their bindings too.
    TestScene scene;
    GameObject& ground = scene.Create("Ground");
    GameObject& road = GameObject::Create("Road", &ground.transform());
    NavMeshAgent& agent = scene.Create("Agent").AddComponent<NavMeshAgent>();
    NavMeshSurface& surface = ground.AddComponent<NavMeshSurface>();

    SurfaceScene() {
        road.AddComponent<MeshCollider>().sharedMesh =
            CollisionMesh::Create({{0, 0, 0}, {60, 0, 0}, {60, 0, 60}, {0, 0, 60}}, {0, 2, 1, 0, 3, 2});
        // Has to come before the step, which runs the surface's start and with it the first bake.
        surface.agents.emplace_back(&agent);
        scene.Step();
    }
};

TEST(NavMeshSurface, BakesItsCollidersAtStartForItsAgents) {
    SurfaceScene world;
    auto& [scene, ground, road, agent, surface] = world;
    ASSERT_NE(agent.nav_mesh, nullptr);
    EXPECT_EQ(agent.nav_mesh, surface.nav_mesh);
    EXPECT_TRUE(agent.nav_mesh->SamplePosition({30.0f, 5.0f, 30.0f}, 10.0f).has_value());

    // With the road gone a new bake leaves the agent without a mesh, and says why once.
    road.SetActive(false);
    // Starts after the first bake, so the count covers the second one alone.
    LogCapture log;
    EXPECT_FALSE(surface.Bake());
    EXPECT_EQ(agent.nav_mesh, nullptr);
    EXPECT_EQ(log.Count("No navigation mesh under Ground"), 1);
}

// The world's surface takes hundreds of milliseconds to voxelise, so a game bakes it on a worker while frames go on.
TEST(NavMeshSurface, ABackgroundBakeReachesTheAgentsOnALaterFrame) {
    SurfaceScene world;
    auto& [scene, ground, road, agent, surface] = world;

    // This agent joins after the first bake and so has no mesh of its own until the background
    // bake delivers one.
    surface.agents.emplace_back(&scene.Create("Late agent").AddComponent<NavMeshAgent>());
    surface.BakeInBackground();
    // The geometry was gathered at the call: a road switched off now is still in the bake.
    road.SetActive(false);
    ASSERT_TRUE(surface.Baking());
    // Steps the scene while waiting, as the finished mesh is handed over in a frame. The limit of
    // 1000 rounds, at least two seconds of sleep, keeps a bake that does not finish from hanging
    // the test.
    for (int frame = 0; frame < 1000 && surface.Baking(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        scene.Step();
    }
    ASSERT_FALSE(surface.Baking());
    ASSERT_NE(surface.nav_mesh, nullptr);
    // Had the geometry been gathered after the call, the switched-off road would be missing and no
    // mesh would come of it, as in the test above.
    EXPECT_TRUE(surface.nav_mesh->SamplePosition({30.0f, 5.0f, 30.0f}, 10.0f).has_value());
    for (const Ref<NavMeshAgent>& each : surface.agents) {
        EXPECT_EQ(each->nav_mesh, surface.nav_mesh);
    }
}

} // namespace
} // namespace rh
