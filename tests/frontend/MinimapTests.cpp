/*
 * Checks the small and large maps: their zoom, destination lines, pickup marker, cameras and the
 * route drawn along a road. The plain cases build a bare Minimap, while MinimapSession uses the
 * shared layout with a train, and MinimapRoute adds a small navigation mesh on top. Destination
 * lines are refreshed as the scene steps, so those cases change the job's points and then step. A
 * route is asked for through NewDestination, which draws at once if the mesh is there and
 * otherwise on a later frame. Line heights are fixed, so only x and z follow the world.
 */
#include "frontend/AnimateButton.h"
#include "frontend/Minimap.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Polyline.h"
#include "platform/render/RenderWorld.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"
#include "support/TestScene.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace rh {
namespace {

TEST(Minimap, ZoomButtonAlternatesBetweenTheTwoSizes) {
    TestScene scene;
    GameObject& map_camera_object = scene.Create("MinimapCamera");
    Camera& map_camera = map_camera_object.AddComponent<Camera>();
    map_camera.orthographic = true;
    // Neither of the two zoom sizes, so the first change cannot pass by accident.
    map_camera.orthographicSize = 150.0f;
    Minimap& minimap = scene.Create("Minimap").AddComponent<Minimap>();
    minimap.minimap_camera = &map_camera_object.AddComponent<CamFixed>();

    minimap.ChangeZoom();
    EXPECT_EQ(map_camera.orthographicSize, 110.0f);
    EXPECT_EQ(minimap.zoom, 1);
    minimap.ChangeZoom();
    EXPECT_EQ(map_camera.orthographicSize, 200.0f);
    EXPECT_EQ(minimap.zoom, 0);

    // A zoom value other than 0 or 1 matches neither size, so the button leaves both the camera
    // and the value as they are.
    minimap.zoom = 2;
    minimap.ChangeZoom();
    EXPECT_EQ(map_camera.orthographicSize, 200.0f);
    EXPECT_EQ(minimap.zoom, 2);
}

TEST(Minimap, PickupMarkerKeepsItsHeight) {
    TestScene scene;
    Minimap& minimap = scene.Create("Minimap").AddComponent<Minimap>();
    GameObject& marker = scene.Create("trailer_pickup");
    marker.transform().SetPosition(Vector3(0.0f, 1004.0f, 0.0f));
    marker.SetActive(false);
    minimap.trailer_pickup = &marker;

    // The height of 5 passed here is ignored: the marker keeps its own 1004 and takes only x and
    // z.
    minimap.SetTrailerPickupPos(30.0f, 5.0f, -40.0f);
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_EQ(marker.transform().Position(), Vector3(30.0f, 1004.0f, -40.0f));
    minimap.DisableTrailerPickupPos();
    EXPECT_FALSE(marker.activeSelf());
}

// The shared layout's session with the map's dashed template and the job's points free to set.
class MinimapSession : public ::testing::Test {
protected:
    // The members are built in declaration order, so the material and the scene exist before the
    // layout that needs the scene. The template is handed to the map before the first step, ahead
    // of any line drawn with it.
    MinimapSession() : layout(scene) {
        map().line_renderer_mat = template_mat;
        template_mat->main_texture = "dash";
        // A known value on the template, checked again later to prove that the lines write to a
        // copy and not to this shared material.
        template_mat->SetFloat("_RepeatCount", 1.0f);
        scene.Step();
    }

    Minimap& map() const { return *layout.Main().minimap; }
    TrainController& train() const { return *layout.Train(); }
    Vector3 Locomotive() const { return train().transform().Position(); }
    // Places a point relative to the locomotive, so the cases do not depend on where the layout
    // puts the train. The scene owns the object.
    GameObject* Point(const char* name, const Vector3& offset) {
        GameObject& point = scene.Create(name);
        point.transform().SetPosition(Locomotive() + offset);
        return &point;
    }
    // The large map counts as shown while its camera's object is active.
    void ShowLargeMap() { map().unused_top_isometric_camera->gameObject().SetActive(true); }

    // Searches the root objects of every loaded scene for route lines. Objects already marked for
    // destruction are skipped, so a replaced line is not counted.
    std::vector<GameObject*> RouteLines() const {
        std::vector<GameObject*> lines;
        for (Scene* loaded : SceneManager::LoadedScenes()) {
            for (GameObject* root : loaded->GetRootGameObjects()) {
                if (root->Name() == "MinimapLine" && !root->IsDestroyPending()) {
                    lines.push_back(root);
                }
            }
        }
        return lines;
    }

    std::shared_ptr<Material> template_mat = std::make_shared<Material>("DashedLine", "Unlit/Dashed");
    TestScene scene;
    test::TestLayout layout;
};

// Without wagons the train heads for the load point. With wagons it heads for the passengers if
// there are any, else for the unload point. Points that do not fit the current state are ignored,
// even if they are set.
TEST_F(MinimapSession, DestinationLineRunsToTheNextPlaceToDriveTo) {
    struct Case {
        const char* name;
        bool wagons;
        bool load, passengers, unload;
        const char* target; // null: no line
    };
    const Case cases[] = {
        {"job offered, others exist too", false, true, true, true, "load"},
        {"wagons, passengers and unload", true, true, true, true, "passengers"},
        {"wagons, unload only", true, true, false, true, "unload"},
        {"wagons, no passenger or unload point", true, true, false, false, nullptr},
        {"no wagons, no job offered", false, false, true, true, nullptr},
    };
    // The points differ in height as well as in place, so that the distance in three dimensions is
    // not the same as the flat one.
    GameObject* load = Point("load", {30.0f, 0.0f, 400.0f});
    GameObject* passengers = Point("passengers", {-20.0f, 3.0f, 700.0f});
    GameObject* unload = Point("unload", {50.0f, -2.0f, 900.0f});
    const auto by_name = [&](const char* name) {
        return std::string(name) == "load" ? load : std::string(name) == "passengers" ? passengers : unload;
    };
    MainGameplay& main = layout.Main();
    LineRenderer& line = *map().line_renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        train().vagons_attached = c.wagons;
        main.current_point_load = c.load ? load : nullptr;
        main.current_passagers_point = c.passengers ? passengers : nullptr;
        main.current_point_unload = c.unload ? unload : nullptr;
        // The line is worked out anew on each step, so one session can run through all the cases,
        // switching the line off and on again.
        scene.Step();
        if (c.target == nullptr) {
            EXPECT_FALSE(line.enabled());
            continue;
        }
        ASSERT_TRUE(line.enabled());
        const Vector3 from = Locomotive();
        const Vector3 to = by_name(c.target)->transform().Position();
        ASSERT_EQ(line.positionCount(), 2);
        EXPECT_EQ(line.GetPosition(0), Vector3(from.x, 1500.0f, from.z));
        EXPECT_EQ(line.GetPosition(1), Vector3(to.x, 1500.0f, to.z));
        EXPECT_FLOAT_EQ(map().distance, glm::length(to - from)); // in three dimensions
        ASSERT_NE(line.material, nullptr);
        // The line must own its material: the repeat count depends on its length, and writing that
        // to the template would change whatever else uses it.
        EXPECT_NE(line.material, template_mat);
        // One dash per 100 units. The passengers point is about 700.3 away, counting its 3 units
        // of height, which gives a repeat count of about 7.
        EXPECT_FLOAT_EQ(line.material->GetFloat("_RepeatCount"), map().distance * 0.01f);
        EXPECT_EQ(line.material->main_texture, "dash");
    }
    EXPECT_EQ(template_mat->GetFloat("_RepeatCount"), 1.0f);

    // Uncoupling switches back to the load point in the same frame.
    main.current_point_load = load;
    main.current_passagers_point = passengers;
    train().vagons_attached = true;
    scene.Step();
    // Comparing z alone is enough, as the two points lie 700 and 400 ahead of the train.
    EXPECT_EQ(line.GetPosition(1).z, passengers->transform().Position().z);
    train().vagons_attached = false;
    scene.Step();
    EXPECT_EQ(line.GetPosition(1).z, load->transform().Position().z);
}

TEST_F(MinimapSession, DashesRepeatTenTimesOverAThousandUnits) {
    train().vagons_attached = false;
    // Offsets of 600 and 800 make a right triangle with a long side of exactly 1000, hence 10
    // repeats.
    layout.Main().current_point_load = Point("load", {600.0f, 0.0f, 800.0f});
    scene.Step();
    EXPECT_NEAR(map().distance, 1000.0f, 0.01f);
    EXPECT_NEAR(map().line_renderer->material->GetFloat("_RepeatCount"), 10.0f, 1e-4f);
}

TEST_F(MinimapSession, LargeMapLineFollowsTheJobOnlyWhileTheMapIsShown) {
    MainGameplay& main = layout.Main();
    LineRenderer& line = *map().line_renderer2;
    // Switched off by hand so that the check after the step shows whether a hidden map turns it
    // on.
    line.SetEnabled(false);
    Job& job = scene.Create("job").AddComponent<Job>();
    GameObject* unload = Point("unload", {40.0f, 0.0f, 1200.0f});
    main.current_job = &job;
    main.current_point_unload = unload;
    scene.Step();
    EXPECT_FALSE(line.enabled()) << "the large map is hidden";

    ShowLargeMap();
    scene.Step();
    ASSERT_TRUE(line.enabled());
    const Vector3 from = Locomotive();
    // The large map's line lies at 1620, above the small map's at 1500.
    EXPECT_EQ(line.GetPosition(0), Vector3(from.x, 1620.0f, from.z));
    EXPECT_EQ(line.GetPosition(1),
              Vector3(unload->transform().Position().x, 1620.0f, unload->transform().Position().z));

    // A job without its unload point leaves the line as it was, even as the train moves.
    const std::vector<Vector3> before = line.positions();
    // The job is still set here, which is why the line stays enabled; clearing the job further
    // down is what hides it.
    main.current_point_unload = nullptr;
    layout.PlaceTrain(Locomotive().z + 50.0f);
    EXPECT_TRUE(line.enabled());
    EXPECT_EQ(line.positions(), before);

    main.current_job = nullptr;
    scene.Step();
    EXPECT_FALSE(line.enabled());
}

TEST_F(MinimapSession, MapCamerasDrawTheMapLayerAndTheHudShowsTheSmallMap) {
    const Camera& small_map = *map().minimap_camera->gameObject().GetComponent<Camera>();
    EXPECT_EQ(small_map.targetTexture, Minimap::kMapTexture);
    EXPECT_TRUE(small_map.orthographic);
    EXPECT_FALSE(small_map.allowFog);
    // A culling mask has one bit per layer, so the shift picks out the bit of the map layer.
    EXPECT_NE(small_map.cullingMask & (1u << Minimap::kMapLayer), 0u);
    const Camera& large_map = *map().unused_top_isometric_camera;
    EXPECT_NE(large_map.cullingMask & (1u << Minimap::kMapLayer), 0u);
    EXPECT_TRUE(large_map.orthographic);
    // The large map looks straight down. The length of the difference is compared with a tolerance
    // because a rotated direction is rarely exact in floating point.
    EXPECT_NEAR(glm::length(large_map.transform().Forward() - Vector3(0.0f, -1.0f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(map().line_renderer->gameObject().Layer(), Minimap::kMapLayer);
    EXPECT_EQ(map().line_renderer2->gameObject().Layer(), Minimap::kMapLayer);

    TextureWidget& corner = scene.Create("MinimapImage").AddComponent<TextureWidget>();
    map().map_widget = &corner;
    scene.Step();
    EXPECT_EQ(corner.texture_id, 0u) << "nothing drawn yet";
    // Plays the part of the renderer, which gives the target a texture handle once it has drawn;
    // the widget picks the handle up on the next step.
    RenderWorld::Get().SetTargetHandle(Minimap::kMapTexture, 42);
    scene.Step();
    EXPECT_EQ(corner.texture_id, 42u);
    // The render world is shared by the whole process, so the made-up handle must not be left for
    // later tests.
    RenderWorld::Get().SetTargetHandle(Minimap::kMapTexture, 0);
}

// A road along the line under the locomotive with a branch off to the side at its far end.
class MinimapRoute : public MinimapSession {
protected:
    MinimapRoute() {
        const Vector3 at = Locomotive();
        // The road lies one unit below the locomotive, which is why points meant to be on it use
        // an offset of -1 in y.
        ground_y = at.y - 1.0f;
        NavGeometry road;
        // Adds one rectangle as two triangles. The index order 0, 2, 1 and 0, 3, 2 makes both
        // normals point up; the opposite order would turn the road's surface downwards.
        const auto rect = [&](float x0, float z0, float x1, float z1) {
            road.Append({{x0, ground_y, z0}, {x1, ground_y, z0}, {x1, ground_y, z1}, {x0, ground_y, z1}},
                        {0, 2, 1, 0, 3, 2});
        };
        rect(at.x - 10.0f, at.z - 50.0f, at.x + 10.0f, at.z + 300.0f);
        // The branch meets the main strip along its right edge, between 280 and 300 ahead, so a
        // route to its far part has to turn.
        rect(at.x + 10.0f, at.z + 280.0f, at.x + 200.0f, at.z + 300.0f);
        std::string error;
        NavMeshAgent& route_agent = scene.Create("agent").AddComponent<NavMeshAgent>();
        route_agent.nav_mesh = NavMesh::Build(road, {}, error);
        EXPECT_NE(route_agent.nav_mesh, nullptr) << error;
        // Set 600 to the side, well off the road, so that a route can only start after the agent
        // has been moved.
        route_agent.transform().SetPosition({at.x + 600.0f, ground_y, at.z});
        map().agent = &route_agent;
        // Gives the marker the height that the route cases expect it to keep.
        map().trailer_pickup->transform().SetPosition({0.0f, 1004.0f, 0.0f});
        // In the middle of the branch: 290 lies between 280 and 300, and 150 lies between 10 and
        // 200.
        destination = at + Vector3(150.0f, -1.0f, 290.0f);
    }

    float ground_y = 0.0f;
    Vector3 destination{0.0f};
};

TEST_F(MinimapRoute, RouteFollowsTheRoadOnTheMapLayer) {
    const Vector3 marker = map().gps_train->Position();
    // The first three numbers are the destination, the next three the trailer pickup, and the flag
    // says whether to show the pickup marker.
    map().NewDestination(destination.x, destination.y, destination.z, 70.0f, 3.0f, -80.0f, true);

    // The agent was put on the road under the marker first.
    const Vector3 agent_at = map().agent->transform().Position();
    EXPECT_NEAR(agent_at.x, marker.x, 1.0f);
    EXPECT_NEAR(agent_at.z, marker.z, 1.0f);

    GameObject* line_object = map().myLine;
    ASSERT_NE(line_object, nullptr);
    EXPECT_EQ(line_object->Name(), "MinimapLine");
    EXPECT_EQ(line_object->Layer(), 16);
    const Polyline& route = *line_object->GetComponent<Polyline>();
    const std::vector<Vector3>& corners = map().nav_path.corners;
    ASSERT_GE(corners.size(), 3u) << "the road turns";
    // The line is the path's corners with the train marker put before them and the exact
    // destination after them. Three corners therefore give five points, and corner i is point i +
    // 1.
    ASSERT_EQ(route.points.size(), corners.size() + 2);
    EXPECT_EQ(route.points.front(), Vector3(marker.x, 1520.0f, marker.z));
    EXPECT_EQ(route.points.back(), Vector3(destination.x, 1520.0f, destination.z));
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(route.points[i + 1], Vector3(corners[i].x, 1520.0f, corners[i].z));
    }
    EXPECT_EQ(route.width, 10.0f);
    ASSERT_NE(route.material, nullptr);
    EXPECT_EQ(route.material->shader, "Unlit/Dashed");
    EXPECT_EQ(route.material->main_texture, "dash");

    GameObject& pickup = *map().trailer_pickup;
    EXPECT_TRUE(pickup.activeSelf());
    EXPECT_EQ(pickup.transform().Position(), Vector3(70.0f, 1004.0f, -80.0f));
}

TEST_F(MinimapRoute, EachRouteReplacesTheLastAndADeadEndLeavesNone) {
    map().NewDestination(destination.x, destination.y, destination.z, 0.0f, 0.0f, 0.0f, false);
    GameObject* first = map().myLine;
    const Vector3 nearer = Locomotive() + Vector3(0.0f, -1.0f, 150.0f);
    map().NewDestination(nearer.x, nearer.y, nearer.z, 0.0f, 0.0f, 0.0f, false);
    GameObject* second = map().myLine;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Destruction of the replaced line is completed by the step, after which just the new one may
    // remain.
    scene.Step();
    std::vector<GameObject*> lines = RouteLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], second);

    // Nowhere on the road: the old route goes and no new one comes.
    map().trailer_pickup->SetActive(false);
    // A thousand units to the side, far from any part of the mesh, so no path is found.
    map().NewDestination(Locomotive().x + 1000.0f, 0.0f, Locomotive().z, 5.0f, 0.0f, 5.0f, false);
    EXPECT_TRUE(map().nav_path.corners.empty());
    EXPECT_EQ(map().myLine, nullptr);
    EXPECT_FALSE(map().trailer_pickup->activeSelf());
    scene.Step();
    EXPECT_TRUE(RouteLines().empty());

    map().NewDestination(destination.x, destination.y, destination.z, 0.0f, 0.0f, 0.0f, false);
    map().DestroyLine();
    EXPECT_EQ(map().myLine, nullptr);
    scene.Step();
    EXPECT_TRUE(RouteLines().empty());
}

// At the start of a game the surface is still baking when a restored job asks for its route.
TEST_F(MinimapRoute, ARouteAskedForBeforeTheMeshIsBakedIsDrawnOnceItIs) {
    // This pointer keeps the mesh alive while the agent is without it.
    const std::shared_ptr<const NavMesh> baked = map().agent->nav_mesh;
    map().agent->nav_mesh = nullptr;
    map().NewDestination(destination.x, destination.y, destination.z, 70.0f, 3.0f, -80.0f, true);
    // With no mesh the request is kept, not dropped, and a frame passes without a line.
    scene.Step();
    EXPECT_EQ(map().myLine, nullptr);

    map().agent->nav_mesh = baked;
    scene.Step();
    ASSERT_NE(map().myLine, nullptr);
    EXPECT_FALSE(map().nav_path.corners.empty());
    EXPECT_EQ(map().trailer_pickup->transform().Position(), Vector3(70.0f, 1004.0f, -80.0f));

    // A route given up before the mesh came never appears.
    map().agent->nav_mesh = nullptr;
    map().NewDestination(destination.x, destination.y, destination.z, 0.0f, 0.0f, 0.0f, false);
    // DestroyLine must cancel the waiting request too, not just remove a line that exists.
    // Otherwise the mesh arriving below would bring back a route nobody wants any more.
    map().DestroyLine();
    map().agent->nav_mesh = baked;
    scene.Step();
    EXPECT_EQ(map().myLine, nullptr);
}

TEST_F(MinimapRoute, AgentFarFromTheMarkerStaysWhereItStands) {
    // The marker is more than 250 from the road: the agent keeps its place (also off the road), so no route.
    map().gps_train->SetPosition(Locomotive() + Vector3(400.0f, 0.0f, 0.0f));
    const Vector3 agent_before = map().agent->transform().Position();
    map().NewDestination(destination.x, destination.y, destination.z, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(map().agent->transform().Position(), agent_before);
    EXPECT_EQ(map().myLine, nullptr);

    // Standing on the road it routes from there.
    const Vector3 on_road = Locomotive() + Vector3(0.0f, -1.0f, 200.0f);
    map().agent->Warp(on_road);
    map().NewDestination(destination.x, destination.y, destination.z, 0.0f, 0.0f, 0.0f, false);
    ASSERT_FALSE(map().nav_path.corners.empty());
    // The path begins at the agent, 200 ahead of the train, and not at the marker, which is still
    // too far from the road.
    EXPECT_NEAR(map().nav_path.corners.front().z, on_road.z, 1.0f);
}

TEST(AnimateButton, WigglesOnlyWithALegacyAnimation) {
    TestScene scene;
    GameObject& button = scene.Create("VideoRewardButton");
    Animation& animation = button.AddComponent<Animation>();
    // Automatic play is off, so the clip can be running only because AnimateButton started it.
    animation.play_automatically = false;
    auto wiggle = std::make_shared<AnimationClip>("RewardVideoButtonWiggle", WrapMode::Loop);
    animation.AddClip(wiggle);
    button.AddComponent<AnimateButton>();
    // This button has no Animation component. It must be passed over quietly, so the log count
    // below stays at one for the two buttons.
    scene.Create("PlainButton").AddComponent<AnimateButton>();

    LogCapture log;
    scene.Step();
    EXPECT_EQ(log.Count("Playing anim"), 1);
    EXPECT_TRUE(animation.IsPlaying("RewardVideoButtonWiggle"));
}

} // namespace
} // namespace rh
