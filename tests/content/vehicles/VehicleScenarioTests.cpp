#include "content/vehicles/VehicleTables.h"
#include "content/vehicles/VehicleTemplates.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "platform/ui/Slider.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>


namespace rh {
namespace {

using test::TestLayout;

constexpr int kSecond = 60;

// The game's own templates in the session's hands: the garage's first locomotive drives to the job point, backs into
// the siding onto the longest freight set, couples at its rear buffer and delivers the set to the next city.
TEST(VehicleScenario, FirstLocomotiveCouplesTheLongestFreightSetAndDeliversIt) {
    TestScene scene(5);
    TestLayout layout(scene);
    // Over the layout's boxes; the layout's starting engine goes the way a garage purchase sends it.
    ASSERT_TRUE(RegisterVehicleTemplates());
    MainGameplay& main = layout.Main();
    scene.Step(2);
    Level::SetVehicle(0);
    main.ChangeTrain();
    TrainStation& destination = layout.Station(1);
    layout.Station(0).train_jobs[0]->CreateJob(7, 1, 5000, destination.unload_point.Get());
    scene.Step(kSecond);
    const VehicleTables& tables = *GameVehicleTables();
    ASSERT_NE(layout.Train(), nullptr);
    ASSERT_EQ(layout.Train()->Max_Torque, tables.locomotives[0].max_torque)
        << "the game's locomotive, not the layout's";

    ASSERT_TRUE(layout.DriveAt(
        20.0f, [&] { return main.Panel_StationPoint->active; }, 120 * kSecond));
    layout.Press("show_jobs");
    layout.Press("take_job");
    ASSERT_TRUE(main.vagoane);
    EXPECT_EQ(main.vagoane->vagon_id, 23);
    EXPECT_EQ(main.vagoane->vagoane.size(), tables.wagon_sets[7].wagons.size());
    ASSERT_TRUE(scene.RunUntil([&] { return main.cinematic_intro->status == 7; }, 10 * kSecond));

    layout.Press("dirchanger");
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return main.Panel_ChooseReverse->active; }, 60 * kSecond));
    layout.Press("right_way");
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return layout.Train()->vagons_attached; }, 150 * kSecond));
    EXPECT_EQ(layout.Train()->vagon.Get(), main.vagoane->vagoane.front().Get());

    layout.Press("dirchanger");
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return main.Panel_FinishJob->active; }, 500 * kSecond))
        << "the train stops at the destination's unload point with its set";
    EXPECT_EQ(Level::GetTotalCoins(), 5000);
}

} // namespace
} // namespace rh
