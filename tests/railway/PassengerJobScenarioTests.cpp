#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Time.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Pasager.h"
#include "railway/Station.h"
#include "session/InputController.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace rh::test {
namespace {

constexpr int kFramesPerSecond = 60;

bool PanelShown(const TestLayout& layout, const char* name) {
    const FlyPanel* panel = layout.Panel(name);
    return panel != nullptr && panel->active;
}

// The cinematic controller has finished its shot and handed the train back.
bool ShotOver(const TestLayout& layout) {
    const CinematicIntro* intro = layout.Main().cinematic_intro;
    return intro != nullptr && !intro->change_status_sent && (intro->status == 7 || intro->status == 9) &&
           Time::timeScale() == 1.0f && !layout.Object("black_transition")->activeSelf();
}

// The player's slider hand: full traction below `mph`, the brake above it.
void Govern(TestLayout& layout, float mph) {
    layout.HoldPower(layout.Train()->speed < mph ? 0.9f : 0.1f);
}

// The row of the station's job list that offers a passenger set; should the draw have offered none, the first
// row's job is made one, so the scenario does not hang on the seed.
int PassengerRow(const TestLayout& layout) {
    const std::vector<Ref<UIJob>>& rows = layout.Main().ui_jobs;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] && rows[row]->job && Job::IsPassengerCargo(rows[row]->job->job_cargo)) {
            return static_cast<int>(row);
        }
    }
    if (rows.empty() || !rows.front() || !rows.front()->job) {
        return -1;
    }
    rows.front()->job->job_cargo = 8;
    return 0;
}

// A passenger job from station 0: the job point stops the train, the player takes a passenger job, backs onto the
// siding and couples, drives to the boarding platform, opens the doors, and after the boarding the unload marker
// appears at the destination. The halt on the way pays its bonus, and so does the horn beside the station.
TEST(PassengerJobScenario, BoardingHaltHornAndDelivery) {
    TestScene scene;
    TestLayout layout(scene);
    scene.Step(2);
    MainGameplay& main = layout.Main();
    const float station = TestLayout::StationZ(0);

    // To the job point, which stops the train and offers the station's jobs.
    layout.PlaceTrain(station - 60.0f);
    layout.SetPower(0.4f);
    ASSERT_TRUE(scene.RunUntil([&] { return PanelShown(layout, "Panel_StationPoint"); }, 60 * kFramesPerSecond));
    layout.Press("show_jobs");
    EXPECT_TRUE(PanelShown(layout, "Panel_StationJobs"));
    const int row = PassengerRow(layout);
    ASSERT_GE(row, 0) << "the job list is empty";
    Job* job = main.ui_jobs[static_cast<std::size_t>(row)]->job;
    const int destination = job->dest_station_id;
    layout.JobButton(row).OnPress(true);
    layout.JobButton(row).OnPress(false);
    ASSERT_EQ(main.current_job.Get(), job);
    ASSERT_TRUE(main.vagoane);
    EXPECT_TRUE(main.vagoane->isPersonal);
    ASSERT_TRUE(scene.RunUntil([&] { return ShotOver(layout); }, 10 * kFramesPerSecond));

    // Back through the siding junction onto the wagons.
    layout.Press("dirchanger");
    EXPECT_FLOAT_EQ(layout.Train()->direction, -1.0f);
    layout.SetPower(0.5f);
    ASSERT_TRUE(scene.RunUntil([&] { return PanelShown(layout, "Panel_ChooseReverse"); }, 60 * kFramesPerSecond));
    layout.Press("right_way");
    ASSERT_TRUE(scene.RunUntil([&] { return layout.Train()->vagons_attached; }, 120 * kFramesPerSecond));
    ASSERT_TRUE(main.current_passagers_point);
    EXPECT_FALSE(main.current_point_unload);
    ASSERT_FALSE(main.halta.empty());
    EXPECT_TRUE(main.halta.front()->activeSelf());

    // Forward to the platform, slowly enough to stop there.
    layout.Press("dirchanger");
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            Govern(layout, 7.0f);
            return PanelShown(layout, "Panel_Left_Doors");
        },
        240 * kFramesPerSecond));
    layout.SetPower(0.15f);
    EXPECT_EQ(Level::GetPassagers(), 1);
    Station* platform = main.current_passagers_point->GetComponent<Station>();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(layout.Train()->current_train_station.Get(), platform);

    layout.Press("doors");
    ASSERT_FALSE(platform->pasageri.empty());
    for (const Ref<Pasager>& pasager : platform->pasageri) {
        EXPECT_EQ(pasager->veh.Get(), &layout.Train()->gameObject());
        EXPECT_TRUE(pasager->path_follow->running());
    }
    // Boarding takes 7 seconds; then the unload marker stands at the destination and the platform goes away.
    scene.Step(6 * kFramesPerSecond);
    EXPECT_FALSE(main.current_point_unload);
    scene.Step(2 * kFramesPerSecond);
    ASSERT_TRUE(main.current_point_unload);
    const Vector3 unload = layout.Station(destination).unload_point->Position();
    EXPECT_LT(glm::length(main.current_point_unload->transform().Position() - unload), 0.01f);
    ASSERT_TRUE(scene.RunUntil([&] { return ShotOver(layout); }, 10 * kFramesPerSecond));
    EXPECT_FALSE(main.current_passagers_point);

    // The halt: a stop with the doors, then 500 XP after five seconds.
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            Govern(layout, 7.0f);
            return PanelShown(layout, "Panel_Left_Doors");
        },
        240 * kFramesPerSecond));
    layout.SetPower(0.15f);
    layout.Press("doors");
    const int xp_at_halt = main.xp_per_job;
    ASSERT_TRUE(scene.RunUntil([&] { return main.stopped_at_halta->activeSelf(); }, 20 * kFramesPerSecond));
    EXPECT_FALSE(main.halta.front()->activeSelf());
    scene.Step(4 * kFramesPerSecond);
    EXPECT_EQ(main.xp_per_job, xp_at_halt);
    ASSERT_TRUE(scene.RunUntil([&] { return !main.stopped_at_halta->activeSelf(); }, 3 * kFramesPerSecond));
    EXPECT_EQ(main.xp_per_job, xp_at_halt + 500);
    ASSERT_TRUE(scene.RunUntil([&] { return ShotOver(layout); }, 10 * kFramesPerSecond));

    // Standing within reach of the station's horn check with the wagons on: the horn pays 100, once.
    layout.Hold("horn", true);
    scene.Step(kFramesPerSecond);
    layout.Hold("horn", false);
    EXPECT_TRUE(main.horn_used->activeSelf());
    scene.Step(5 * kFramesPerSecond);
    EXPECT_FALSE(main.horn_used->activeSelf());
    EXPECT_EQ(main.xp_per_job, xp_at_halt + 600);
    layout.Press("horn");
    scene.Step(6 * kFramesPerSecond);
    EXPECT_EQ(main.xp_per_job, xp_at_halt + 600);

    // Delivery: the final stop lets the passengers off and pays the job.
    const int coins = Level::GetTotalCoins();
    layout.PlaceTrain(unload.z - 50.0f);
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            Govern(layout, 7.0f);
            return PanelShown(layout, "Panel_Left_Doors");
        },
        240 * kFramesPerSecond));
    layout.SetPower(0.15f);
    Station* final_stop = main.current_point_unload->GetComponent<Station>();
    ASSERT_NE(final_stop, nullptr);
    EXPECT_EQ(Level::GetPassagers(), 0);
    layout.Press("doors");
    for (const Ref<GameObject>& person : final_stop->pasageri_out) {
        EXPECT_TRUE(person->activeSelf());
    }
    ASSERT_TRUE(scene.RunUntil([&] { return PanelShown(layout, "Panel_FinishJob"); }, 20 * kFramesPerSecond));
    EXPECT_EQ(Level::GetTotalCoins(), coins + job->reward);
}

} // namespace
} // namespace rh::test
