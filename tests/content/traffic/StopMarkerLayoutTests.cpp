#include "content/traffic/MarkerTemplates.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "platform/core/Templates.h"
#include "railway/Station.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "support/TestLayout.h"
#include "support/TestScene.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rh::test {
namespace {

constexpr int kFramesPerSecond = 60;

// A stop marker placed on the line holds a train that rolls into it below 10 mph while a job runs; a faster train
// runs through it. The real markers replace the layout's own.
TEST(StopMarkers, HoldATrainEnteringBelowTenMph) {
    const struct {
        const char* path;
        float mph; // the speed the driver holds on the way in
        bool stops;
    } cases[] = {
        {kPointUnloadPath, 7.0f, true},
        {kPointUnloadPath, 13.0f, false},
        {kPassagersPointPath, 7.0f, true},
        {kPassagersPointPath, 13.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.mph) + " mph");
        TestScene scene;
        TestLayout layout(scene);
        RegisterTrafficTemplates();
        scene.Step(2);
        MainGameplay& main = layout.Main();
        main.current_job = layout.Station(0).train_jobs.front();
        ASSERT_TRUE(main.current_job);
        const float z = TestLayout::StationZ(2) + 250.0f;
        GameObject* marker = Templates::Instantiate(c.path, Vector3(0.0f, 0.0f, z), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(marker, nullptr);
        Station* stop = marker->GetComponent<Station>();
        layout.PlaceTrain(z - 80.0f);
        TrainController* train = layout.Train();
        ASSERT_NE(train, nullptr);
        // Traction below the speed, the brake above it, as a player holds a speed with the slider.
        const bool reached = scene.RunUntil(
            [&] {
                layout.HoldPower(train->speed < c.mph ? 0.9f : 0.1f);
                return train->current_train_station.Get() == stop || train->transform().Position().z > z + 20.0f;
            },
            60 * kFramesPerSecond);
        ASSERT_TRUE(reached) << "the train stalled before the marker";
        if (c.stops) {
            EXPECT_EQ(train->current_train_station.Get(), stop);
            layout.SetPower(0.15f);
            scene.Step(10);
            EXPECT_LT(train->speed, 0.5f);
            EXPECT_LT(std::abs(train->transform().Position().z - z), 20.0f);
        } else {
            EXPECT_NE(train->current_train_station.Get(), stop);
        }
    }
}

} // namespace
} // namespace rh::test
