#include "frontend/FlyPanel.h"
#include "platform/core/Time.h"
#include "platform/ui/Slider.h"
#include "session/MainGameplay.h"
#include "store/Level.h"
#include "support/TestLayout.h"
#include "train/LastPosSpawnPoint.h"
#include "train/Point.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

// The starting locomotive driven up the line from the slider passes the first checkpoint and is held at the
// first city's job point with its job list offered.
TEST(TrainOnTheLayout, FirstDriveRecordsTheCheckpointAndStopsAtTheJobPoint) {
    TestScene scene(1, 0.02f);
    test::TestLayout layout(scene);
    TrainController* train = layout.Train();
    ASSERT_NE(train, nullptr);
    scene.Step(60); // the session puts the slider to neutral as it starts up
    layout.SetPower(1.0f);
    FlyPanel* station_panel = layout.Panel("Panel_StationPoint");
    ASSERT_NE(station_panel, nullptr);
    ASSERT_TRUE(scene.RunUntil([&] { return station_panel->active; }, 60 * 120))
        << "train at " << train->transform().Position().z << " speed " << train->speed << " power " << train->power
        << " time scale " << Time::timeScale() << " slider " << layout.PowerSlider().value();
    scene.Step();

    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(train->speed, 0.0f);
    GameObject* job_point = layout.Zone("TrainStationLoadJob");
    ASSERT_NE(job_point, nullptr);
    EXPECT_EQ(train->current_point.Get(), job_point->GetComponent<Point>());
    EXPECT_FALSE(train->doOnce);
    MainGameplay& session = layout.Main();
    GameObject* checkpoint = layout.Zone("LastPosSpawnPoint");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(session.lastPosSpwan.Get(), checkpoint->GetComponent<LastPosSpawnPoint>());
    EXPECT_EQ(session.trainLastPos, checkpoint->GetComponent<LastPosSpawnPoint>()->TrainPos);
    EXPECT_EQ(Level::GetCurrentStationId(), 0);
    Time::SetTimeScale(1.0f);
}

} // namespace
} // namespace rh
