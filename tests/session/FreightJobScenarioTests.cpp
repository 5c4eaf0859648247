#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "railway/DistanceBetweenCities.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace rh {
namespace {

using test::TestLayout;

constexpr int kSecond = 60;

// A whole freight job as the player does it: drive to station 0's job point, open the list, take the first job
// (made a freight job to city 1), back into the siding through the reverse junction, couple, drive to city 1 and
// stop at the unload point, collect the pay, close the finish panel.
TEST(FreightJobScenario, FromTheJobPointToThePaidDelivery) {
    TestScene scene(5);
    TestLayout layout(scene);
    MainGameplay& main = layout.Main();
    TrainStation& origin = layout.Station(0);
    TrainStation& destination = layout.Station(1);
    Job& job = *origin.train_jobs[0];
    job.CreateJob(2, 1, 5000, destination.unload_point.Get());
    scene.Step(kSecond);

    // To the job point: the train stops dead there and the game waits on the station panel.
    ASSERT_TRUE(layout.DriveAt(
        20.0f, [&] { return main.Panel_StationPoint->active; }, 120 * kSecond));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_LT(layout.Train()->speed, 0.5f);
    layout.Press("show_jobs");
    ASSERT_TRUE(main.Panel_StationJobs->active);
    EXPECT_EQ(main.ui_jobs[0]->job.Get(), &job);
    EXPECT_EQ(main.ui_jobs[0]->reward->text(), "5,000 $");
    const float job_distance = float(DistanceBetweenCities::DistanceBetween(0, 1));
    EXPECT_EQ(job.distance, job_distance);

    layout.Press("take_job");
    ASSERT_TRUE(main.spawned_wagons);
    ASSERT_TRUE(main.vagoane);
    const int set_id = main.vagoane->vagon_id;
    EXPECT_EQ(Level::GetOwnedVehicle(set_id), 1);
    EXPECT_TRUE(main.current_point_load);
    EXPECT_TRUE(main.countdownRoutine);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(main.distance, double(job_distance));
    // The station camera frames the wagons, then hands back.
    ASSERT_TRUE(scene.RunUntil([&] { return main.cinematic_intro->status == 6; }, 3 * kSecond));
    ASSERT_TRUE(scene.RunUntil([&] { return main.cinematic_intro->status == 7; }, 8 * kSecond));

    // Back into the siding: the reverse junction asks which way; the siding is the right branch.
    layout.Press("dirchanger");
    ASSERT_LT(layout.Train()->direction, 0.0f);
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return main.Panel_ChooseReverse->active; }, 60 * kSecond));
    layout.Press("right_way");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return layout.Train()->vagons_attached; }, 120 * kSecond));
    scene.Step(2);
    EXPECT_FALSE(main.current_point_load) << "coupling a freight set moves the marker on at once";
    ASSERT_TRUE(main.current_point_unload);
    EXPECT_NEAR(main.current_point_unload->transform().Position().z, destination.unload_point->Position().z, 0.01f);
    for (const Ref<GameObject>& point : main.loadJobPoints) {
        EXPECT_FALSE(point->activeSelf());
    }

    // To city 1, slowly enough that the final stop registers; its camera sequence pays the job.
    layout.Press("dirchanger");
    ASSERT_GT(layout.Train()->direction, 0.0f);
    const int coins_before = Level::GetTotalCoins();
    const int xp_before = Level::GetTotalXP();
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return main.Panel_FinishJob->active; }, 400 * kSecond));
    const int xp_earned = main.xp_per_job;
    EXPECT_EQ(Level::GetTotalCoins(), coins_before + 5000);
    EXPECT_EQ(Level::GetTotalXP(), xp_before + xp_earned);
    EXPECT_EQ(Level::GetJobDistance(), 0.0f);
    scene.Step(120);
    EXPECT_EQ(main.stats_coins->text(), "5000");
    EXPECT_EQ(main.stats_distance->text(), fmt::format("{:.1f}", job_distance / 1000.0));
    EXPECT_EQ(main.stats_destination->text(), MainGameplay::CityName(1));
    EXPECT_FALSE(main.countdownRoutine);
    EXPECT_FALSE(main.Panel_Bottom->active);

    Ref<GameObject> wagons = main.spawned_wagons;
    layout.Press("ok_finish_job");
    scene.Step(2);
    EXPECT_EQ(Level::GetJobsDone(), 1);
    EXPECT_EQ(Level::GetTotalDistance(), int(job_distance));
    EXPECT_FALSE(wagons);
    EXPECT_FALSE(main.current_job);
    EXPECT_FALSE(main.current_point_unload);
    EXPECT_FALSE(layout.Train()->vagons_attached);
    EXPECT_EQ(Level::GetOwnedVehicle(set_id), 0);
    EXPECT_EQ(main.xp_per_job, 0);
    EXPECT_TRUE(main.Panel_Bottom->active);
    EXPECT_FALSE(main.Panel_FinishJob->active);
    for (const Ref<GameObject>& point : main.loadJobPoints) {
        EXPECT_TRUE(point->activeSelf());
    }
}

// A passenger job: after coupling, the set first goes to the station's boarding platform, where the doors board
// the passengers and only then does the unload marker appear; the halt on the way pays 500 XP, and at the
// destination the passengers get off before the job is paid.
TEST(PassengerJobScenario, BoardAtThePlatformStopAtTheHaltAndDeliver) {
    TestScene scene(6);
    TestLayout layout(scene);
    MainGameplay& main = layout.Main();
    TrainStation& origin = layout.Station(0);
    TrainStation& destination = layout.Station(1);
    origin.train_jobs[0]->CreateJob(9, 1, 4200, destination.unload_point.Get());
    scene.Step(kSecond);

    ASSERT_TRUE(layout.DriveAt(
        20.0f, [&] { return main.Panel_StationPoint->active; }, 120 * kSecond));
    layout.Press("show_jobs");
    layout.Press("take_job");
    ASSERT_TRUE(main.vagoane);
    ASSERT_TRUE(main.vagoane->isPersonal);
    ASSERT_TRUE(scene.RunUntil([&] { return main.cinematic_intro->status == 7; }, 8 * kSecond));
    for (const Ref<GameObject>& halt : main.halta) {
        EXPECT_FALSE(halt->activeSelf()) << "halts wait for a coupled passenger set";
    }

    layout.Press("dirchanger");
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return main.Panel_ChooseReverse->active; }, 60 * kSecond));
    layout.Press("right_way");
    ASSERT_TRUE(layout.DriveAt(
        8.0f, [&] { return layout.Train()->vagons_attached; }, 120 * kSecond));
    scene.Step(2);
    ASSERT_TRUE(main.current_passagers_point) << "passengers board first";
    EXPECT_NEAR(main.current_passagers_point->transform().Position().z, origin.passagers_point->Position().z, 0.01f);
    EXPECT_FALSE(main.current_point_unload);
    for (const Ref<GameObject>& halt : main.halta) {
        EXPECT_TRUE(halt->activeSelf());
    }

    // Every stop on the way opens the doors panel; the player opens the doors until the job is paid.
    layout.Press("dirchanger");
    int stops = 0;
    bool boarded = false;
    while (!main.Panel_FinishJob->active && stops < 4) {
        ASSERT_TRUE(layout.DriveAt(
            8.0f, [&] { return main.Panel_Left_Doors->active || main.Panel_FinishJob->active; }, 300 * kSecond));
        if (!main.Panel_Left_Doors->active) {
            break;
        }
        ++stops;
        layout.Press("doors");
        ASSERT_TRUE(scene.RunUntil([&] { return !main.Panel_Left_Doors->active; }, 20 * kSecond));
        if (stops == 1) {
            boarded = true;
            EXPECT_TRUE(main.current_point_unload) << "the unload marker appears once the passengers are aboard";
            EXPECT_EQ(Level::GetPassagers(), 1);
        }
        ASSERT_TRUE(scene.RunUntil([&] { return main.cinematic_intro->status == 9; }, 20 * kSecond));
        scene.Step(10 * kSecond);
    }
    EXPECT_TRUE(boarded);
    ASSERT_TRUE(main.Panel_FinishJob->active);
    EXPECT_EQ(stops, 3) << "platform, halt and destination";
    EXPECT_GE(main.xp_per_job, 500) << "the halt pays its bonus";
    EXPECT_EQ(main.stats_coins->text(), "4200");

    layout.Press("ok_finish_job");
    scene.Step(2);
    EXPECT_FALSE(main.current_job);
    EXPECT_FALSE(main.vagoane);
}

} // namespace
} // namespace rh
