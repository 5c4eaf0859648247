#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

namespace rh::test {
namespace {

// The shared scene is what every scenario test stands on: a session that starts driving, every zone kind, and
// every city reachable along the rails.
TEST(Layout, SessionStartsOnTheLineWithEveryZoneKind) {
    TestScene scene;
    TestLayout layout(scene);
    scene.Step(5);
    ASSERT_NE(layout.Train(), nullptr);
    auto* vehicle = layout.Train()->gameObject().GetComponent<RailVehicle>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->IsOnTrack());
    EXPECT_NEAR(layout.Train()->transform().Position().z, TestLayout::kStartZ, 1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    for (const char* tag : {"limit_30",          "limit_60",          "limit_80",
                            "limit_100",         "LastPosSpawnPoint", "TrainStationLoadJob",
                            "Station",           "Choose_Way",        "Choose_WayReverse",
                            "Only_Right_Way",    "Close_Left_Way",    "Close_Right_Way",
                            "Active_Choose_Way", "SunetBifurcatie",   "SunetPod",
                            "StartDustSmoke",    "StopDustSmoke",     "StartSnowSmoke",
                            "StopSnowSmoke",     "InteriorCamera",    "InteriorCameraExit",
                            "HornTutorial"}) {
        EXPECT_NE(layout.Zone(tag), nullptr) << tag;
    }
    const std::vector<GameObject*> load_points = layout.Zones("TrainStationLoadJob");
    ASSERT_EQ(load_points.size(), static_cast<std::size_t>(TestLayout::kStationCount));
    ASSERT_EQ(layout.Main().train_stations.size(), static_cast<std::size_t>(TestLayout::kStationCount));
    for (int id = 0; id < TestLayout::kStationCount; ++id) {
        EXPECT_EQ(layout.Station(id).id, id);
        EXPECT_EQ(layout.Main().train_stations[static_cast<std::size_t>(id)].Get(), &layout.Station(id));
        EXPECT_NEAR(load_points[static_cast<std::size_t>(id)]->transform().Position().z, TestLayout::StationZ(id),
                    0.01f);
        // Each city's job point and siding lie on the rails.
        const auto on_line = layout.Network().Nearest({0.0f, 0.0f, TestLayout::StationZ(id)}, 0.5f);
        EXPECT_TRUE(on_line.has_value()) << id;
        const Vector3 wagons = layout.Object("WagonSpawn" + std::to_string(id))->transform().Position();
        const auto on_siding = layout.Network().Nearest(wagons, 0.5f);
        ASSERT_TRUE(on_siding.has_value()) << id;
        EXPECT_EQ(on_siding->location.segment, layout.Siding(id).right_segment) << id;
    }
}

// On the better device ranges the session also starts the bike and walker spawners and loads the far half of the
// map; the layout carries both.
TEST(Layout, SessionStartsOnEveryDeviceRange) {
    for (const int range : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(range);
        TestScene scene;
        TestLayout layout(scene, {.devicerange = range});
        scene.Step(30);
        ASSERT_NE(layout.Train(), nullptr);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(SceneManager::GetSceneByName("MapB") != nullptr, range > 0);
    }
}

} // namespace
} // namespace rh::test
