#include "app/autopilot/Autopilot.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRoot.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "support/KillableStore.h"
#include "support/TempDir.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace rh {
namespace {

using test::TestLayout;

// In frames, so the 15 * 60 * kSecond budget below is 15 minutes or 54000 frames.
constexpr int kSecond = 60;

// The field order matters for the brace lists in the tests: {2, 1, 7000} is cargo 2 to station 1
// for 7000 coins.
struct OfferedJob {
    int cargo;
    int destination;
    int reward;
};

// Station 0 offers these jobs instead of random ones, so the best-paid one is known.
void OfferAtStation0(TestLayout& layout, const std::vector<OfferedJob>& jobs) {
    TrainStation& origin = layout.Station(0);
    // Offer i overwrites job slot i, so a list may not be longer than the station's slots, and
    // slots beyond a shorter list would keep the jobs they had.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        TrainStation& destination = layout.Station(jobs[i].destination);
        origin.train_jobs[i]->CreateJob(jobs[i].cargo, jobs[i].destination, jobs[i].reward,
                                        destination.unload_point.Get());
    }
}

// The best-paid job is freight to the next city, cargo 2 for 7000 coins.
const std::vector<OfferedJob> kFreightToCityOne = {
    {3, 2, 4000}, {2, 1, 7000}, {9, 3, 6000}, {4, 5, 3600}, {5, 4, 3700}, {6, 6, 3800}, {7, 7, 3900}, {8, 2, 4100},
};

// Runs frames with the autopilot deciding after each, until `done` holds or the budget is spent; counts the
// frames the train ran over the speed limit.
bool Play(TestLayout& layout, Autopilot& pilot, const std::function<bool()>& done, int max_frames,
          int* frames_over_limit = nullptr) {
    for (int frame = 0; frame < max_frames; ++frame) {
        layout.Scene().Step(1);
        pilot.Step();
        // Fetched anew each frame because a rescue replaces the train; a frame without one is not
        // counted.
        const TrainController* train = layout.Train();
        if (frames_over_limit != nullptr && train != nullptr &&
            train->speed > static_cast<float>(layout.Main().speedLimit)) {
            ++*frames_over_limit;
        }
        if (done()) {
            return true;
        }
    }
    return false;
}

// Reads the totals back from the store and expects the starting figures plus the sum over the
// finished jobs, so a reward that was reported but not saved, or saved twice, fails here.
void ExpectStoreMatchesSummary(const AutopilotSummary& summary) {
    const int coins = std::accumulate(summary.jobs.begin(), summary.jobs.end(), 0,
                                      [](int sum, const FinishedJob& job) { return sum + job.coins; });
    const int xp = std::accumulate(summary.jobs.begin(), summary.jobs.end(), 0,
                                   [](int sum, const FinishedJob& job) { return sum + job.xp; });
    EXPECT_EQ(Level::GetTotalCoins(), summary.coins_before + coins);
    EXPECT_EQ(Level::GetTotalXP(), summary.xp_before + xp);
    EXPECT_EQ(Level::GetJobsDone(), summary.jobs_done_before + static_cast<int>(summary.jobs.size()));
    const int distance = std::accumulate(summary.jobs.begin(), summary.jobs.end(), 0,
                                         [](int sum, const FinishedJob& job) { return sum + job.distance; });
    EXPECT_EQ(Level::GetTotalDistance(), summary.total_distance_before + distance);
    // The message is evaluated only on failure, when the list has at least one stall, so front()
    // is never called on an empty list.
    EXPECT_TRUE(summary.stalls.empty()) << summary.stalls.front().phase << ": " << summary.stalls.front().detail;
}

// Returns 0 for a panel that never appeared, which lets a test also assert that a page stayed
// away.
int Visits(const AutopilotSummary& summary, std::string_view panel) {
    for (const auto& [name, count] : summary.panel_visits) {
        if (name == panel) {
            return count;
        }
    }
    return 0;
}

TEST(AutopilotScenario, FreightJobFromTheJobPointToThePaidDelivery) {
    TestScene scene(11);
    TestLayout layout(scene);
    OfferAtStation0(layout, kFreightToCityOne);
    Autopilot pilot;
    int frames_over_limit = 0;
    ASSERT_TRUE(Play(
        layout, pilot, [] { return Level::GetJobsDone() == 1; }, 15 * 60 * kSecond, &frames_over_limit))
        << Autopilot::PhaseName(pilot.CurrentPhase());
    EXPECT_EQ(frames_over_limit, 0);

    const AutopilotSummary& summary = pilot.Summary();
    ASSERT_EQ(summary.jobs.size(), 1u);
    EXPECT_EQ(summary.jobs[0].cargo, 2);
    EXPECT_EQ(summary.jobs[0].from, 0);
    EXPECT_EQ(summary.jobs[0].to, 1);
    EXPECT_EQ(summary.jobs[0].coins, 7000);
    EXPECT_GT(summary.jobs[0].xp, 0) << "kept below the limits";
    ExpectStoreMatchesSummary(summary);
    EXPECT_EQ(Visits(summary, "Panel_StationPoint"), 1);
    EXPECT_EQ(Visits(summary, "Panel_StationJobs"), 1);
    EXPECT_EQ(Visits(summary, "Panel_ChooseReverse"), 1);
    EXPECT_EQ(Visits(summary, "Panel_FinishJob"), 1);
    EXPECT_EQ(Visits(summary, "Panel_Left_Doors"), 0) << "a freight set has no doors";
}

// A watched run leaves the finish panel up for the time a person reads it; a headless one closes it at once.
TEST(AutopilotScenario, FinishPanelStaysUpForTheLingerBeforeItIsClosed) {
    for (const float linger_s : {0.0f, 2.0f}) {
        SCOPED_TRACE(linger_s);
        TestScene scene(11);
        TestLayout layout(scene);
        OfferAtStation0(layout, kFreightToCityOne);
        AutopilotOptions options;
        options.linger_s = linger_s;
        Autopilot pilot(options);
        const FlyPanel* finish = layout.Main().Panel_FinishJob.Get();
        ASSERT_NE(finish, nullptr);
        ASSERT_TRUE(Play(
            layout, pilot, [finish] { return finish->active; }, 15 * 60 * kSecond));
        const float shown_at = Time::realtimeSinceStartup();
        ASSERT_TRUE(Play(
            layout, pilot, [finish] { return !finish->active; }, 10 * kSecond));
        const float shown_for = Time::realtimeSinceStartup() - shown_at;
        EXPECT_GE(shown_for, linger_s);
        EXPECT_LT(shown_for, linger_s + 1.0f);
        EXPECT_EQ(pilot.Summary().jobs.size(), 1u);
    }
}

// On a tour the autopilot goes back to its home city after each delivery and takes a job to a city it has not
// delivered to from there, though the best-paid job still goes where it has been.
TEST(AutopilotScenario, TourGoesHomeAndOnToACityNotYetDeliveredTo) {
    TestScene scene(11);
    TestLayout layout(scene);
    OfferAtStation0(layout, kFreightToCityOne);
    AutopilotOptions options;
    options.tour = true;
    Autopilot pilot(options);
    ASSERT_TRUE(Play(
        layout, pilot, [] { return Level::GetJobsDone() == 2; }, 40 * 60 * kSecond))
        << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
    const AutopilotSummary& summary = pilot.Summary();
    ASSERT_EQ(summary.jobs.size(), 2u);
    EXPECT_EQ(summary.jobs[0].from, 0);
    EXPECT_EQ(summary.jobs[0].to, 1);
    EXPECT_EQ(summary.jobs[1].from, 0);
    EXPECT_EQ(summary.jobs[1].to, 3) << "the best-paid of the jobs to the cities not yet delivered to";
    for (const FinishedJob& job : summary.jobs) {
        EXPECT_GT(job.time_s, 0.0);
        EXPECT_EQ(job.stalls, 0);
    }
    ExpectStoreMatchesSummary(summary);
    EXPECT_FALSE(pilot.TourDone());
}

// The autopilot's finger comes down on the power slider in the input step of the frame after it decided to pull,
// as a touch of the input service; a shown widget over the slider takes that touch instead, and the train stays.
TEST(AutopilotScenario, PressesGoThroughTheTouchScreen) {
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "slider covered" : "slider free");
        TestScene scene(16);
        TestLayout layout(scene);
        Slider& power = layout.PowerSlider();
        if (covered) {
            Widget& cover = scene.Create("cover", &power.Root()->transform()).AddComponent<Widget>();
            cover.width = 6000.0f;
            cover.height = 6000.0f;
            cover.depth = 100;
            cover.catches_pointer = true;
        }
        Autopilot pilot;
        for (int frame = 0; frame < 10 * kSecond && pilot.Doing() != "driving"; ++frame) {
            layout.Scene().Step(1);
            pilot.Step();
        }
        ASSERT_EQ(pilot.Doing(), "driving");
        EXPECT_FALSE(power.IsPressed()) << "nothing is pressed between frames";

        layout.Scene().Step(1);
        EXPECT_EQ(power.IsPressed(), !covered);
        const UiRect track = power.ScreenRect();
        int fingers_on_track = 0;
        for (const Touch& touch : Input::touches()) {
            fingers_on_track += touch.phase == TouchPhase::Began && track.Contains(touch.position) ? 1 : 0;
        }
        EXPECT_EQ(fingers_on_track, 1);

        ASSERT_FALSE(Play(
            layout, pilot, [] { return false; }, 10 * kSecond));
        if (covered) {
            EXPECT_EQ(power.value(), 0.15f);
            EXPECT_LT(layout.Train()->speed, 0.3f);
        } else {
            EXPECT_GT(layout.Train()->speed, 5.0f);
        }
    }
}

// A first run: the introduction, every tutorial page and the horn page are answered on the way, and after the
// first delivery the autopilot goes on to the nearest job point and delivers again.
TEST(AutopilotScenario, FirstRunAnswersTheTutorialsAndGoesOnToTheNextJob) {
    TestScene scene(15);
    TestLayout layout(scene, {.firsttime = 0});
    OfferAtStation0(layout, kFreightToCityOne);
    Autopilot pilot;
    int frames_over_limit = 0;
    ASSERT_TRUE(Play(
        layout, pilot, [] { return Level::GetJobsDone() == 2; }, 40 * 60 * kSecond, &frames_over_limit))
        << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();

    const AutopilotSummary& summary = pilot.Summary();
    ASSERT_EQ(summary.jobs.size(), 2u);
    EXPECT_EQ(summary.jobs[0].to, 1);
    EXPECT_EQ(summary.jobs[1].from, 1) << "the nearest job point after city 1 is its own";
    EXPECT_EQ(frames_over_limit, 0);
    ExpectStoreMatchesSummary(summary);
    for (const char* page : {"Panel_Tutorial_0", "Panel_Tutorial_1", "Panel_Tutorial_2", "Panel_Tutorial_Horn"}) {
        EXPECT_EQ(Visits(summary, page), 1) << page;
    }
    EXPECT_EQ(Level::GetFirstTimeTutorial(), 1);
}

// Boards at the platform, stops at the halt on the way (its bonus), lets the passengers off at the destination.
TEST(AutopilotScenario, PassengerJobWithAHalt) {
    TestScene scene(12);
    TestLayout layout(scene);
    // Here the best-paid row is cargo 9, a passenger job to station 1, so the same preference for
    // pay now leads to boarding and a halt.
    OfferAtStation0(layout, {{3, 2, 4000},
                             {9, 1, 7000},
                             {2, 3, 6000},
                             {4, 5, 3600},
                             {5, 4, 3700},
                             {6, 6, 3800},
                             {7, 7, 3900},
                             {8, 2, 4100}});
    Autopilot pilot;
    int frames_over_limit = 0;
    ASSERT_TRUE(Play(
        layout, pilot, [] { return Level::GetJobsDone() == 1; }, 20 * 60 * kSecond, &frames_over_limit))
        << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
    EXPECT_EQ(frames_over_limit, 0);

    const AutopilotSummary& summary = pilot.Summary();
    ASSERT_EQ(summary.jobs.size(), 1u);
    EXPECT_EQ(summary.jobs[0].cargo, 9);
    EXPECT_EQ(summary.jobs[0].to, 1);
    // A lower bound, because the journey can earn experience on top of the bonus.
    EXPECT_GE(summary.jobs[0].xp, 500) << "the halt's bonus";
    ExpectStoreMatchesSummary(summary);
    EXPECT_EQ(Visits(summary, "Panel_Left_Doors"), 3) << "platform, halt and destination";
}

// A game saved on the way comes back with its wagons uncoupled at the checkpoint; the autopilot rescues the
// train there through the pause panel, couples again and delivers.
TEST(AutopilotScenario, SavedGameRestoredRescuedAndFinished) {
    test::TempDir temp;
    const std::filesystem::path save = temp / "prefs.sqlite3";
    // Handed to both layouts to run before they start, so each opens the same file and the second
    // finds what the first one saved. Setting the flag to 1 keeps the tutorial pages out of the
    // way.
    const auto use_save = [&save] {
        Preferences::Use(OpenSqliteStore(save).store);
        Level::SetFirstTimeTutorial(1);
    };
    {
        TestScene scene(13);
        TestLayout layout(scene, {.firsttime = 1, .devicerange = 0, .before_start = use_save});
        // The best-paid job leads to station 2, so the train has to pass station 1's checkpoint on
        // the way and the save has a position to return to.
        OfferAtStation0(layout, {{3, 2, 7000},
                                 {9, 1, 4000},
                                 {2, 3, 6000},
                                 {4, 5, 3600},
                                 {5, 4, 3700},
                                 {6, 6, 3800},
                                 {7, 7, 3900},
                                 {8, 1, 4100}});
        Autopilot pilot;
        // Past station 1's checkpoint with the set coupled, on the way to city 2; the pause saves there.
        ASSERT_TRUE(Play(
            layout, pilot,
            [&] { return layout.Train()->vagons_attached && layout.Train()->transform().Position().z > 900.0f; },
            15 * 60 * kSecond));
        layout.Press("pause_");
        ASSERT_EQ(Level::GetSavedOnce(), 1);
    }

    TestScene scene(14);
    TestLayout layout(scene, {.firsttime = 1, .devicerange = 0, .before_start = use_save});
    MainGameplay& main = layout.Main();
    ASSERT_TRUE(main.current_job) << "the job comes back with the save";
    EXPECT_EQ(main.current_job->dest_station_id, 2);
    EXPECT_FALSE(layout.Train()->vagons_attached);
    // The train returns to the checkpoint it last passed and not to the place where the game was
    // paused.
    EXPECT_NEAR(layout.Train()->transform().Position().z, TestLayout::StationZ(1) + TestLayout::kCheckpointOffset,
                1.0f);
    const int coins_before = Level::GetTotalCoins();

    Autopilot pilot;
    // Requested before the first step, so the autopilot deals with the rescue before it tries to
    // finish the restored job.
    pilot.RequestRescue();
    // Kept to detect the rebuild: the reference turns false once the train it points to is
    // destroyed.
    Ref<TrainController> restored = layout.Train();
    ASSERT_TRUE(Play(
        layout, pilot, [] { return Level::GetJobsDone() == 1; }, 15 * 60 * kSecond))
        << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
    EXPECT_FALSE(restored) << "the rescue rebuilt the train";
    const AutopilotSummary& summary = pilot.Summary();
    ASSERT_EQ(summary.jobs.size(), 1u);
    EXPECT_EQ(summary.jobs[0].coins, 7000);
    // The summary must start from the balance read after the restore, so the reward is counted on
    // top of what the save held.
    EXPECT_EQ(summary.coins_before, coins_before);
    ExpectStoreMatchesSummary(summary);
    // The pause in the first session does not count, since this autopilot was created after it.
    EXPECT_EQ(Visits(summary, "Panel_Pause"), 1);
}

bool Attached(const TestLayout& layout) {
    return layout.Train() != nullptr && layout.Train()->vagons_attached;
}

// Kills the game right after each write of a job (taken, coupled, a checkpoint, paid, finish panel closed) and
// starts it again on the same save: the job is paid exactly once, and no more than one wagon set is ever owned.
TEST(AutopilotScenario, AJobKilledAtAnyWriteIsPaidExactlyOnce) {
    struct Row {
        const char* name;
        // Picks the write after which the game dies; sees the layout of the first run.
        bool (*kills)(const TestLayout& layout, std::string_view key);
        bool paid_before_kill;
    };
    const Row rows[] = {
        {"take", [](const TestLayout&, std::string_view key) { return key == "job_cargo"; }, false},
        {"couple",
         [](const TestLayout& layout, std::string_view key) { return key == "job_cargo" && Attached(layout); }, false},
        {"checkpoint",
         [](const TestLayout& layout, std::string_view key) {
             return key == "currentstationid" && Attached(layout) && layout.Main().current_station_id == 1;
         },
         false},
        {"pay", [](const TestLayout&, std::string_view key) { return key == "coins"; }, true},
        {"close",
         [](const TestLayout& layout, std::string_view key) {
             return key.starts_with("ownedvehicle") && layout.Main().Panel_FinishJob->active;
         },
         true},
    };
    const auto owned_sets = [] {
        int owned = 0;
        for (int id = 16; id <= 29; ++id) {
            owned += Level::GetOwnedVehicle(id) != 0 ? 1 : 0;
        }
        return owned;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir temp;
        const std::filesystem::path save = temp / "prefs.sqlite3";
        const TestLayout* first_run = nullptr;
        const test::KillableStore* killable = nullptr;
        {
            TestScene scene(21);
            TestLayout layout(scene, {.firsttime = 1, .devicerange = 0, .before_start = [&] {
                                          auto store = std::make_unique<test::KillableStore>(
                                              OpenSqliteStore(save).store, [&](std::string_view key) {
                                                  return first_run != nullptr && row.kills(*first_run, key);
                                              });
                                          killable = store.get();
                                          Preferences::Use(std::move(store));
                                          Level::SetFirstTimeTutorial(1);
                                          Level::SetTotalCoins(100);
                                      }});
            first_run = &layout;
            OfferAtStation0(layout, kFreightToCityOne);
            Autopilot pilot;
            ASSERT_TRUE(Play(
                layout, pilot, [&] { return killable->Dead(); }, 15 * 60 * kSecond))
                << "never reached the write; " << Autopilot::PhaseName(pilot.CurrentPhase());
            first_run = nullptr;
        }
        Preferences::Use(OpenSqliteStore(save).store);
        EXPECT_EQ(Level::GetTotalCoins(), row.paid_before_kill ? 7100 : 100);
        EXPECT_LE(owned_sets(), 1);

        TestScene scene(22);
        TestLayout layout(scene, {.firsttime = 1, .devicerange = 0, .before_start = [&] {
                                      Preferences::Use(OpenSqliteStore(save).store);
                                  }});
        EXPECT_EQ(static_cast<bool>(layout.Main().current_job), !row.paid_before_kill)
            << "a paid job never comes back; an unpaid one does";
        if (!row.paid_before_kill) {
            Autopilot pilot;
            ASSERT_TRUE(Play(
                layout, pilot, [] { return Level::GetJobsDone() == 1; }, 20 * 60 * kSecond))
                << Autopilot::PhaseName(pilot.CurrentPhase()) << " / " << pilot.Doing();
        } else {
            scene.Step(10 * kSecond);
        }
        EXPECT_EQ(Level::GetTotalCoins(), 7100) << "paid exactly once";
        EXPECT_EQ(Level::GetJobsDone(), 1);
        EXPECT_LE(owned_sets(), 1);
    }
}

} // namespace
} // namespace rh
