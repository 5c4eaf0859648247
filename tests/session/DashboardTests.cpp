/*
 * Drives the session's MainGameplay object through its dashboard: power slider, speed and limit
 * labels, XP and time booking, statistics, lights, cameras and doors. Each test builds a
 * SessionCoreFixture, writes the train or game state, then either calls the update methods
 * directly for an exact single step or lets game time pass with RunFor. Stored values that must
 * exist at startup go in through a callback given to the fixture's constructor. Results are read
 * back from labels, panels, the train and the Level store. Train speed and the speed limit stay in
 * mph internally; the unit setting changes what is displayed.
 */
#include "SessionCoreFixture.h"
#include "railway/Station.h"
#include "session/Job.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::SessionCoreFixture;

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

TEST(Dashboard, SliderBandsGiveThePowerCommand) {
    struct Row {
        const char* name;
        bool wagons;
        float slider;
        float power_before;
        float power;
        float rate_before;
        float rate;
    };
    const Row rows[] = {
        {"neutral with wagons", true, 0.15f, 50.0f, 0.0f, 7.0f, 7.0f},
        {"neutral alone", false, 0.15f, 50.0f, 0.0f, 7.0f, 7.0f},
        {"brake with wagons", true, 0.1f, 50.0f, -1.0f, 7.0f, 7.0f},
        {"brake alone", false, 0.1f, 50.0f, -0.15f, 7.0f, 7.0f},
        {"low band", true, 0.3f, 0.0f, 72.0f, 0.0f, 1.5f},
        {"middle band", true, 0.7f, 0.0f, 420.0f, 0.0f, 10.5f},
        {"top band", true, 0.9f, 0.0f, 1620.0f, 0.0f, 22.5f},
        {"between low and middle keeps the command", true, 0.5f, 33.0f, 33.0f, 4.0f, 4.0f},
        {"between middle and top keeps the command", true, 0.85f, 33.0f, 33.0f, 4.0f, 4.0f},
        {"half alone", false, 0.5f, 0.0f, 500.0f, 0.0f, 0.005f},
    };
    SessionCoreFixture f;
    TrainController& train = *f.Train();
    train.Max_Torque = 1000.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        train.vagons_attached = row.wagons;
        // All rows share one fixture, so power and rate are seeded again each time. The seeds
        // differ from what a band would compute, which lets the "keeps the command" rows tell an
        // untouched value from a rewritten one.
        train.power = row.power_before;
        train.Accelerate_Rate = row.rate_before;
        f.main->power_slider->SetValue(row.slider);
        f.main->LateUpdate();
        EXPECT_NEAR(train.power, row.power, 1e-3f);
        EXPECT_NEAR(train.Accelerate_Rate, row.rate, 1e-4f);
    }
}

// Neutral is 0.15. A slider left at 0.16 is pulled back to it, while 0.17 is far enough away to
// stand as a real position.
TEST(Dashboard, ReleasingJustAboveNeutralSnapsBack) {
    SessionCoreFixture f;
    f.main->power_slider->SetValue(0.16f);
    f.main->PowerSlider();
    f.main->LateUpdate();
    EXPECT_FLOAT_EQ(f.main->power_slider->value(), 0.15f);

    f.main->power_slider->SetValue(0.17f);
    f.main->PowerSlider();
    f.main->LateUpdate();
    EXPECT_FLOAT_EQ(f.main->power_slider->value(), 0.17f);
}

TEST(Dashboard, SpeedShownInTheStoredUnit) {
    struct Row {
        int speedmetrics;
        const char* unit;
        const char* shown;
    };
    for (const Row& row : {Row{0, "KM/H", "64"}, Row{1, "MPH", "40"}}) {
        SCOPED_TRACE(row.unit);
        // The unit is stored from the constructor callback because unit_txt is checked right after
        // construction, before any frame is run by the test.
        SessionCoreFixture f([&] { Level::SetSpeedMetrics(row.speedmetrics); });
        EXPECT_EQ(f.main->unit_txt->text(), row.unit);
        // The speed is set in mph, so the mph row shows it unchanged and the km/h row shows about
        // 1.6 times as much, 64.
        f.Train()->speed = 40.0f;
        f.RunFor(1.0f);
        EXPECT_EQ(f.main->val_speed->text(), row.shown);
    }
}

// The limit itself still counts as obeying it: 30.0 earns 5 XP and 30.5 loses 5. At speed 1.0 the
// train is treated as standing, so neither XP nor job time moves.
TEST(Dashboard, LimitDecidesColourWarningAndXp) {
    struct Row {
        const char* name;
        float speed;
        int xp;
        int seconds;
        Color colour;
        bool warning;
    };
    const Row rows[] = {
        {"at the limit earns", 30.0f, 5, 1, kGreen, false},
        {"over the limit loses", 30.5f, -5, 1, kRed, true},
        {"standing neither earns nor counts", 1.0f, 0, 0, kGreen, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SessionCoreFixture f;
        f.main->speedLimit = 30;
        f.main->xp_per_job = 0;
        f.main->time_per_job = 0;
        f.Train()->speed = row.speed;
        // Calling the method once, instead of running the clock, gives exactly one booking, so the
        // XP and seconds can be compared without a tolerance. LateUpdate follows so that the
        // display is checked against the new state.
        f.main->UpdateEverySecond();
        f.main->LateUpdate();
        EXPECT_EQ(f.main->xp_per_job, row.xp);
        EXPECT_EQ(f.main->time_per_job, row.seconds);
        EXPECT_EQ(f.main->val_speed->color, row.colour);
        EXPECT_EQ(f.main->speed_warning->activeSelf(), row.warning);
        EXPECT_EQ(f.main->val_limit->text(), "48") << "the 30 mph limit in the km/h the speedometer shows";
    }
}

TEST(Dashboard, XpMayGoNegativeAndShowsRed) {
    SessionCoreFixture f;
    f.main->speedLimit = 30;
    f.main->xp_per_job = 0;
    f.Train()->speed = 60.0f;
    // Three bookings over the limit cost 5 XP each, from 0 down to -15; the total is not held at
    // zero.
    for (int i = 0; i < 3; ++i) {
        f.main->UpdateEverySecond();
    }
    EXPECT_EQ(f.main->xp_per_job, -15);
    EXPECT_EQ(f.main->xp_txt->text(), "-15");
    EXPECT_EQ(f.main->xp_txt->color, kRed);
}

TEST(Dashboard, RemainingDistanceCountsDownToZero) {
    struct Row {
        int speedmetrics;
        double before;
        float speed;
        double after;
    };
    // Metres, counted down by what the train covers: 10 mph is 10 / 2.25 m/s, in either unit setting.
    for (const Row& row : {Row{0, 10.0, 50.0f, 0.0}, Row{1, 100.0, 10.0f, 100.0 - 10.0 / 2.25},
                           Row{0, 100.0, 10.0f, 100.0 - 10.0 / 2.25}}) {
        SessionCoreFixture f([&] { Level::SetSpeedMetrics(row.speedmetrics); });
        f.main->distance = row.before;
        f.Train()->speed = row.speed;
        // One call stands for one second of travel. At 50 mph that is 50 / 2.25 = 22.2 m, more
        // than the 10 m left, so the first row must stop at 0 and not reach -12.2.
        f.main->UpdateEverySecond();
        EXPECT_NEAR(f.main->distance, row.after, 1e-6);
    }
}

TEST(Dashboard, EverySecondBooksOnceAndRefreshesBalances) {
    SessionCoreFixture f([] {
        Level::SetTotalCoins(1234);
        Level::SetTotalXP(77);
    });
    f.main->speedLimit = 100;
    f.main->time_per_job = 0;
    // The train has to be moving for job time to count; 20 is also well below the limit of 100.
    f.Train()->speed = 20.0f;
    f.RunFor(3.0f);
    // One booking per whole second of game time, whatever the frame rate.
    EXPECT_GE(f.main->time_per_job, 3);
    // The range leaves room for one extra booking at the edge of the three-second run.
    EXPECT_LE(f.main->time_per_job, 4);
    EXPECT_EQ(f.main->total_coins->text(), "1234");
    EXPECT_EQ(f.main->coins_garage->text(), "1234");
    EXPECT_EQ(f.main->total_xp->text(), "77");
    EXPECT_EQ(f.main->xp_garage->text(), "77");
}

// SetGameplayTime adds to a running total in the store. The immediate second call must add
// nothing, and the later one must add about 10 seconds, not the full 14 since the start.
TEST(Dashboard, PlayTimeBooksOnlyTimeSinceThePreviousBooking) {
    SessionCoreFixture f;
    f.RunFor(4.0f);
    f.main->SetGameplayTime();
    const int first = Level::GetPlayTimeDone();
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 4);

    f.main->SetGameplayTime();
    EXPECT_EQ(Level::GetPlayTimeDone(), first);

    f.RunFor(10.0f);
    f.main->SetGameplayTime();
    // The stored value is cumulative, so the first booking is subtracted to isolate the second.
    const int second = Level::GetPlayTimeDone() - first;
    EXPECT_GE(second, 9);
    EXPECT_LE(second, 11);
}

TEST(Dashboard, StatisticsPanel) {
    struct Row {
        int speedmetrics;
        const char* distance;
        const char* units;
    };
    // The store keeps metres and seconds: 5500 m and 1 h 2 min 5 s.
    for (const Row& row : {Row{0, "5.5", "KILOMETERS"}, Row{1, "3.4", "MILES"}}) {
        SessionCoreFixture f([&] {
            Level::SetSpeedMetrics(row.speedmetrics);
            Level::SetTotalDistance(5500);
            Level::SetPlayTimeDone(3725);
            Level::SetJobsDone(4);
        });
        // 5500 m shows as 5.5 km or, at about 3.42 miles, as 3.4. 3725 s shows as 1:02: the
        // minutes are padded to two digits and the last 5 seconds are dropped.
        f.main->ShowStats();
        EXPECT_EQ(f.main->total_jobs_stats->text(), "4");
        EXPECT_EQ(f.main->total_distance_stats->text(), row.distance);
        EXPECT_EQ(f.main->total_time_stats->text(), "1:02");
        EXPECT_EQ(f.main->total_distance_units->text(), row.units);
        EXPECT_TRUE(f.main->Panel_Stats->active);
    }
}

TEST(Dashboard, HeadlightsCycleThroughThreePhases) {
    SessionCoreFixture f;
    // The phase starts at 0 and wraps after 2. The fourth press proves that the cycle restarts,
    // and the train's own phase must match the dashboard's after each press.
    for (int expected : {1, 2, 0, 1}) {
        f.main->HeadlightsPhase();
        EXPECT_EQ(f.main->headlights_phase, expected);
        EXPECT_EQ(f.Train()->headlight_phase, expected);
    }
}

// Direction is a sign, 1 or -1, and the plane icon turns half a circle about y with it. The second
// press checks that everything returns to its starting state.
TEST(Dashboard, DirectionSwitchTogglesTrainAndIndicators) {
    SessionCoreFixture f;
    f.main->ChangeDirection();
    EXPECT_EQ(f.Train()->direction, -1.0f);
    EXPECT_TRUE(f.main->dir_back->activeSelf());
    EXPECT_FALSE(f.main->dir_forward->activeSelf());
    EXPECT_NEAR(f.main->icon_plane->LocalEulerAngles().y, 180.0f, 1e-3f);

    f.main->ChangeDirection();
    EXPECT_EQ(f.Train()->direction, 1.0f);
    EXPECT_FALSE(f.main->dir_back->activeSelf());
    EXPECT_TRUE(f.main->dir_forward->activeSelf());
    EXPECT_NEAR(f.main->icon_plane->LocalEulerAngles().y, 0.0f, 1e-3f);
}

TEST(Dashboard, MinimapMarkersFollowTheLocomotiveKeepingTheirHeight) {
    SessionCoreFixture f;
    f.Train()->transform().SetPosition(Vector3(12.0f, 3.0f, 40.0f));
    f.main->LateUpdate();
    const Vector3 marker2 = f.main->minimap->gps_train2->Position();
    EXPECT_FLOAT_EQ(marker2.x, 12.0f);
    // The marker takes x and z from the train but stays at its own height of 50 instead of
    // dropping to the train's 3.
    EXPECT_FLOAT_EQ(marker2.y, 50.0f);
    EXPECT_FLOAT_EQ(marker2.z, 40.0f);
}

TEST(Dashboard, NightIsBeforeSixAndAfterTwenty) {
    SessionCoreFixture f;
    struct Row {
        float hour;
        bool night;
    };
    // The limits are strict: exactly 6 and exactly 20 are not night. Hour 0 is not night either,
    // though 3 is.
    for (const Row& row : {Row{0.0f, false}, Row{3.0f, true}, Row{6.0f, false}, Row{12.0f, false}, Row{20.0f, false},
                           Row{22.5f, true}}) {
        f.weather->SetHour(row.hour);
        EXPECT_EQ(f.main->IsNight(), row.night) << row.hour;
    }
}

TEST(Dashboard, ResetClearsTheJobLabels) {
    SessionCoreFixture f;
    f.main->xp_per_job = 40;
    f.main->time_per_job = 12;
    f.main->destination_txt->SetText("x");
    f.main->ResetDashboard();
    EXPECT_EQ(f.main->xp_per_job, 0);
    EXPECT_EQ(f.main->time_per_job, 0);
    EXPECT_EQ(f.main->xp_txt->text(), "0");
    EXPECT_EQ(f.main->destinationDistance_txt->text(), "0 m");
    EXPECT_EQ(f.main->time_txt->text(), "00:00");
    EXPECT_EQ(f.main->destination_txt->text(), "");
}

TEST(Dashboard, CameraSliderStepsFromTheLastWagonToTheLocomotive) {
    SessionCoreFixture f;
    GameObject& set_object = f.scene.Create("wagons");
    Vagoane& set = set_object.AddComponent<Vagoane>();
    std::vector<Transform*> look_at;
    for (int i = 0; i < 3; ++i) {
        GameObject& wagon = f.scene.Create("wagon" + std::to_string(i), &set_object.transform());
        Vagon& part = wagon.AddComponent<Vagon>();
        part.CameraLookAt = &f.scene.Create("look", &wagon.transform()).transform();
        look_at.push_back(part.CameraLookAt.Get());
        // Index 0 ends up nearest the locomotive end of the slider and index 2 at the far end.
        set.vagoane.emplace_back(&part);
    }
    f.main->vagoane = &set;
    f.Train()->vagons_attached = true;
    f.camera_control->ExteriorCamera();
    // Five steps put the slider stops at 0, 0.25, 0.5, 0.75 and 1. With three wagons, step s fits
    // wagon 3 - s: step 1 gives wagon 2 and step 3 gives wagon 0. Step 0 would give 3, past the
    // end, and stays on the last wagon; step 4 is the locomotive.
    f.main->cam_slider->SetNumberOfSteps(5);
    f.main->cam_slider->gameObject().SetActive(true);

    struct Row {
        float value;
        const Transform* target;
    };
    const Transform* locomotive = f.camera_control->m_targetCams->CameraLookAtPoint.Get();
    for (const Row& row : {Row{0.0f, look_at[2]}, Row{0.25f, look_at[2]}, Row{0.5f, look_at[1]}, Row{0.75f, look_at[0]},
                           Row{1.0f, locomotive}}) {
        SCOPED_TRACE(row.value);
        f.main->cam_slider->SetValue(row.value);
        f.main->UpdateCameraSlider();
        EXPECT_EQ(f.camera_control->Target.Get(), row.target);
    }
}

TEST(Dashboard, DoorsCloseAfterSevenSecondsAndOnlyABoardingPlatformMovesTheJobOn) {
    struct Row {
        const char* name;
        bool final_stop;
        bool halt;
        bool unload_marker;
    };
    const Row rows[] = {
        {"boarding platform", false, false, true},
        {"final stop", true, false, false},
        {"halt", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SessionCoreFixture f([] {
            // The unload marker is created by template name, so the name assigned to point_unload
            // below must match the one registered here.
            Templates::Register("Markers/unload", []() -> GameObject& { return GameObject::Create("unload"); });
        });
        MainGameplay& main = *f.main;
        main.point_unload = "Markers/unload";
        Job& job = f.scene.Create("job").AddComponent<Job>();
        job.destination_transform = &f.scene.Create("destination").transform();
        main.current_job = &job;
        Station& stop = f.scene.Create("stop").AddComponent<Station>();
        stop.final_stop = row.final_stop;
        stop.isHalta = row.halt;
        f.Train()->current_train_station = &stop;
        // This flag is static and outlives the fixture, so it is cleared before each row and again
        // at the end to keep one row or test from affecting the next.
        MainGameplay::finish_open_doors = false;
        main.doors_open = true;
        // Starts the door timer now. The two runs then straddle the seven-second mark: still open
        // at 6.8 s, closed by 7.2 s.
        main.last_update_status = Time::time();

        f.RunFor(6.8f);
        EXPECT_TRUE(main.doors_open);
        EXPECT_FALSE(MainGameplay::finish_open_doors);
        f.RunFor(0.4f);
        EXPECT_FALSE(main.doors_open);
        EXPECT_TRUE(MainGameplay::finish_open_doors);
        // The doors close at all three kinds of stop, but the marker for the next leg appears only
        // where the stop is neither final nor a halt.
        EXPECT_EQ(static_cast<bool>(main.current_point_unload), row.unload_marker);
        MainGameplay::finish_open_doors = false;
    }
}

} // namespace
} // namespace rh
