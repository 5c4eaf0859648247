/*
 * Checks what a session has set up by the time it is running: the first locomotive, the pause
 * state, the settings that depend on device range, the render size and the vehicle names. Most
 * tests write Level values or static state in the hook passed to SessionCoreFixture, so the
 * session starts with them, and then read the results from the camera, the weather, the spawners
 * or the screen. Two tests use tables whose rows each build a fresh fixture, so nothing carries
 * over from the scene of the row before.
 */
#include "SessionCoreFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::SessionCoreFixture;

TEST(SessionStartup, FreshStoreSpawnsTheStartingLocomotive) {
    // Created before the fixture because the start messages are logged during its construction.
    LogCapture log;
    SessionCoreFixture f;
    TrainController* train = f.Train();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->train_id, 0);
    EXPECT_EQ(train->main.Get(), f.main);
    EXPECT_EQ(train->cam.Get(), f.camera_control);
    EXPECT_EQ(train->power, 0.0f);
    EXPECT_EQ(train->direction, 1.0f);
    EXPECT_EQ(f.main->vehicle.Get(), &train->gameObject());
    const Vector3 position = train->transform().Position();
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FLOAT_EQ(position.z, 100.0f);
    EXPECT_EQ(Level::GetOwnedVehicle(0), 1);
    EXPECT_EQ(f.camera_control->m_targetCams.Get(), train->gameObject().GetComponent<CarCameras>());
    EXPECT_TRUE(log.Contains("Start Items"));
    // A start takes either the new-game or the restore path, so the other message must be absent.
    EXPECT_FALSE(log.Contains("Saved Items"));

    ASSERT_TRUE(f.main->showroom_train);
    EXPECT_EQ(f.main->showroom_train->veh_id, 0);
    EXPECT_EQ(f.main->showroom_train->main.Get(), f.main);
    EXPECT_EQ(Level::GetTrainID(), 0);
    EXPECT_FALSE(f.main->GarageCam->enabled());
    EXPECT_FALSE(f.main->GarageLight->activeSelf());
    EXPECT_FALSE(f.main->cam_slider->gameObject().activeSelf());
    EXPECT_EQ(f.main->unit_txt->text(), "KM/H");
}

TEST(SessionStartup, NewSessionClearsAPauseLeftFromTheLastOne) {
    // The flag is static and survives a session. Time scale is checked as well, because a leftover
    // pause could otherwise leave the new session frozen.
    SessionCoreFixture f([] { MainGameplay::paused = true; });
    EXPECT_FALSE(MainGameplay::paused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(SessionStartup, DeviceRangeSetsCullingPresetWeatherAndSpawners) {
    // One row holds the expected result for one device range, from -1 to 3. The preset is the
    // range plus one, bikes and MapB start at range 1, and walkers and shadows at range 2.
    struct Row {
        int range;
        float far_plane;
        float buildings;
        float far_traffic;
        float roads;
        float cloud_scale;
        float fog_end; // 0: left as the scene had it
        bool shadows;
        int preset;
        bool reflection_cleared;
        bool bikes;
        bool walkers;
        bool map_b;
    };
    const Row rows[] = {
        {-1, 100, 80, 30, 100, 1.0f, 0, false, 0, true, false, false, false},
        {0, 400, 120, 60, 120, 1.0f, 0, false, 1, true, false, false, false},
        {1, 4000, 150, 85, 150, 0.2385f, 400, false, 2, false, true, false, true},
        {2, 4000, 200, 100, 420, 0.2385f, 500, true, 3, false, true, true, true},
        {3, 4000, 220, 130, 600, 0.36f, 700, true, 4, false, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.range);
        LogCapture log;
        SessionCoreFixture f([&] {
            Level::SetDeviceRange(row.range);
            // Set beforehand so that a cleared reflection can be told from one that was never
            // there.
            RenderSettings::SetCustomReflection("sky");
            // The registered scene just creates one named object, whose presence later shows
            // whether MapB was loaded.
            SceneManager::Register(
                "MapB", [](Scene&, const std::shared_ptr<const void>&) { GameObject::Create("MapB_scenery"); });
        });
        f.weather->fog_end_distance = 1000.0f;
        f.RunFor(0.2f);
        EXPECT_FLOAT_EQ(f.camera->farClipPlane, row.far_plane);
        EXPECT_FLOAT_EQ(f.camera->layerCullDistances[4], row.buildings);
        EXPECT_FLOAT_EQ(f.camera->layerCullDistances[18], row.far_traffic);
        EXPECT_FLOAT_EQ(f.camera->layerCullDistances[19], row.roads);
        // Layer 20 has no column of its own because it follows the far plane, and layer 0 stays at
        // 0 for every range.
        EXPECT_FLOAT_EQ(f.camera->layerCullDistances[20], row.far_plane);
        EXPECT_FLOAT_EQ(f.camera->layerCullDistances[0], 0.0f);
        EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 80.0f);
        EXPECT_FLOAT_EQ(f.main->cloud_parent->LocalScale().y, row.cloud_scale);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), row.preset);
        EXPECT_EQ(RenderSettings::customReflection().empty(), row.reflection_cleared);
        EXPECT_EQ(f.weather->day_shadows, row.shadows);
        EXPECT_EQ(f.weather->lightning_shadows, row.shadows);
        // A started spawner knows the session and has the band the session gave it; one left alone has neither.
        EXPECT_EQ(f.cars->main.Get(), f.main);
        EXPECT_FLOAT_EQ(f.cars->minimumDistance, 150.0f);
        EXPECT_EQ(f.bikes->main.Get(), row.bikes ? f.main : nullptr);
        // 5 is what the session sets, and 2 is what a spawner holds when left alone.
        EXPECT_EQ(f.bikes->maxBikes, row.bikes ? 5 : 2);
        EXPECT_EQ(f.humans->main.Get(), row.walkers ? f.main : nullptr);
        EXPECT_EQ(GameObject::Find("MapB_scenery") != nullptr, row.map_b);
        EXPECT_EQ(log.Contains("Get Device Range: "), row.map_b);
    }
}

TEST(SessionStartup, FogEndStaysOnTheLowestRanges) {
    for (int range : {-1, 0}) {
        SessionCoreFixture f([&] { Level::SetDeviceRange(range); });
        // Compared with a newly made WeatherSystem, so the test follows its default instead of
        // repeating the number. Range 2 below is the counterexample, where the session does set a
        // distance.
        EXPECT_FLOAT_EQ(f.weather->fog_end_distance, WeatherSystem().fog_end_distance);
    }
    SessionCoreFixture f([] { Level::SetDeviceRange(2); });
    EXPECT_FLOAT_EQ(f.weather->fog_end_distance, 500.0f);
}

TEST(SessionStartup, RenderSizeFollowsTheResolutionLevel) {
    struct Row {
        int level;
        int native_x;
        int native_y;
        int width;
        int height;
    };
    // Levels 0, 1 and 2 scale the native size by 0.65, 0.75 and 0.9: at level 0, 1080 x 2340
    // becomes 702 x 1521.
    const Row rows[] = {
        {0, 1080, 2340, 702, 1521}, {1, 1080, 2340, 810, 1755},
        {2, 1080, 2340, 972, 2106}, {3, 1080, 2340, 1280, 720}, // an unknown level keeps the screen
        {1, 0, 0, 1280, 720},                                   // a store that never learned the screen keeps it too
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        SessionCoreFixture f([&] {
            // A known windowed size to start from, unlike any scaled result, so a row that expects
            // 1280 x 720 shows that the screen was left alone.
            Screen::SetResolution(1280, 720, false);
            Level::SetResolution(row.level);
            Level::SetDeviceResolutionX(row.native_x);
            Level::SetDeviceResolutionY(row.native_y);
        });
        EXPECT_EQ(Screen::width(), row.width);
        EXPECT_EQ(Screen::height(), row.height);
        EXPECT_FALSE(Screen::fullScreen()) << "a game start keeps the player's window mode";
    }
}

TEST(SessionStartup, VehicleIdsNameTheirTemplates) {
    struct Row {
        int id;
        const char* name;
    };
    // Ids 0 to 15 name locomotives and 16 to 29 wagon sets numbered from zero, so 29 gives 29 - 16
    // = 13. Ids just outside either end give an empty name.
    for (const Row& row : {Row{0, "Locomotiva0"}, Row{15, "Locomotiva15"}, Row{16, "vagoane0"}, Row{29, "vagoane13"},
                           Row{30, ""}, Row{-1, ""}}) {
        EXPECT_EQ(MainGameplay::GetVehicleByID(row.id), row.name) << row.id;
    }
}

TEST(SessionStartup, MissingTrafficObjectsAreSkipped) {
    TestScene scene;
    Preferences::Use(MakeMemoryStore());
    // Range 3 is the one that starts cars, bikes and walkers alike, so each missing object is
    // actually looked for.
    Level::SetDeviceRange(3);
    MainGameplay* main = nullptr;
    {
        ActivationBatch batch;
        main = &scene.Create("Session").AddComponent<MainGameplay>();
    }
    scene.Step(3);
    // With no start point or templates set up here, the session must run on without a train.
    EXPECT_EQ(main->train.Get(), nullptr);
    // No fixture does this here, so the test resets the store itself; the checks above are not
    // fatal, so this line is reached even when one fails.
    Preferences::Reset();
}

} // namespace
} // namespace rh
