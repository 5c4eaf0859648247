/*
 * Plays whole sessions through TestLayout: a test presses named buttons or moves the train and the
 * power slider, steps the scene by frames, and then compares the session, the train and the stored
 * Level values. Saved state is prepared in the before_start hook, so that it is in place when the
 * session starts. Where a test expects a locomotive to be destroyed it holds a Ref, which turns
 * false once the object is gone.
 */
#include "frontend/CinematicIntro.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Slider.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/ShowroomTrain.h"
#include "session/TrainStation.h"
#include "store/Level.h"
#include "support/TempDir.h"
#include "support/TestLayout.h"
#include "train/LastPosSpawnPoint.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace rh {
namespace {

using test::LayoutOptions;
using test::TestLayout;

// Despite the name, 0 gives a first run and 1 a later one; the other options keep their defaults.
LayoutOptions FirstRun(int firsttime) {
    LayoutOptions options;
    options.firsttime = firsttime;
    return options;
}

TEST(SessionScenario, FreshStoreStartsAtTheStartPointWithTheIntro) {
    TestScene scene(11);
    // Has to exist before the layout, because the message checked below is logged while the
    // session starts.
    LogCapture log;
    TestLayout layout(scene, FirstRun(0));
    MainGameplay& main = layout.Main();

    TrainController* train = layout.Train();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->train_id, 0);
    EXPECT_NEAR(train->transform().Position().z, TestLayout::kStartZ, 0.5f);
    EXPECT_EQ(Level::GetOwnedVehicle(0), 1);
    EXPECT_TRUE(log.Contains("Start Items"));
    ASSERT_TRUE(main.cinematic_intro);
    // The intro counts as started from status 0 upwards; the test after this one expects a
    // negative status when it is skipped.
    EXPECT_GE(main.cinematic_intro->status, 0) << "the first run starts with the intro";
    ASSERT_TRUE(main.showroom_train);
    EXPECT_EQ(main.showroom_train->veh_id, 0);

    for (int id = 0; id < TestLayout::kStationCount; ++id) {
        const TrainStation& station = layout.Station(id);
        // Each station must offer eight jobs, and none of them may lead back to the station
        // itself.
        ASSERT_EQ(station.train_jobs.size(), 8u) << "station " << id;
        for (const Ref<Job>& job : station.train_jobs) {
            ASSERT_TRUE(job);
            EXPECT_NE(job->dest_station_id, id);
        }
    }
    // Until a checkpoint, a save writes the pose of the station the train starts from.
    EXPECT_EQ(main.trainLastPos.Get(), layout.Station(0).train_last_pos.Get());
}

TEST(SessionScenario, LaterStartsGoStraightToTheExteriorCamera) {
    TestScene scene(11);
    TestLayout layout(scene, FirstRun(1));
    EXPECT_LT(layout.Main().cinematic_intro->status, 0);
}

// The player takes a job at station 0, passes the checkpoint before station 1 and pauses; the next session from
// the same store file puts the train and the wagons back at that checkpoint with the job, and the rescue button
// rebuilds them there at once.
TEST(SessionScenario, PauseSavesAndTheNextSessionRestoresAtTheCheckpoint) {
    // Declared ahead of both scenes and so destroyed after them, which keeps the store file
    // available to both sessions.
    test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite3";
    // Serves as before_start for both sessions, so each opens the same file. A failed ASSERT here
    // returns from the lambda only, not from the test.
    const auto use_file = [&file] {
        StoreOpenResult opened = OpenSqliteStore(file);
        ASSERT_TRUE(opened.store) << opened.error;
        Preferences::Use(std::move(opened.store));
        Level::SetFirstTimeTutorial(1);
    };

    // The expected values are kept as plain copies because the first session's objects are gone
    // when the second one is compared with them.
    int cargo = -1;
    int destination = -1;
    int reward = -1;
    int xp = 0;
    Vector3 train_pose;
    Vector3 wagon_pose;
    {
        // The inner scope ends the first session before the second one starts. The second scene
        // uses seed 22 in place of 21, so a matching job cannot be put down to an equal seed.
        TestScene scene(21);
        TestLayout layout(scene, LayoutOptions{.firsttime = 1, .devicerange = 0, .before_start = use_file});
        MainGameplay& main = layout.Main();
        main.PointTrainStation(true, 0);
        layout.Press("take_job");
        scene.Step(2);
        ASSERT_TRUE(main.current_job);
        ASSERT_TRUE(main.vagoane);
        cargo = main.current_job->job_cargo;
        destination = main.current_job->dest_station_id;
        reward = main.current_job->reward;

        GameObject* checkpoint = layout.Zone("LastPosSpawnPoint", 1);
        ASSERT_NE(checkpoint, nullptr);
        LastPosSpawnPoint* last_pos = checkpoint->GetComponent<LastPosSpawnPoint>();
        // Putting the train on the checkpoint's own z and stepping a few frames lets the
        // checkpoint notice it.
        layout.PlaceTrain(checkpoint->transform().Position().z);
        scene.Step(3);
        ASSERT_EQ(main.lastPosSpwan.Get(), last_pos) << "the locomotive passed the checkpoint";
        train_pose = last_pos->TrainPos->Position();
        wagon_pose = last_pos->VagonPos->Position();

        // Drive off and rescue: the train and its wagons are rebuilt at the checkpoint in the same frame.
        layout.PlaceTrain(train_pose.z + 300.0f);
        scene.Step(2);
        // Held as a Ref to follow the old locomotive: right after the rescue a different one must
        // be in place, and two frames later this reference must have turned false.
        Ref<TrainController> driven_off = layout.Train();
        layout.Press("pause_");
        EXPECT_TRUE(MainGameplay::paused);
        EXPECT_EQ(Level::GetSavedOnce(), 1);
        layout.Press("resque");
        EXPECT_FALSE(MainGameplay::paused);
        ASSERT_NE(layout.Train(), nullptr);
        EXPECT_NE(layout.Train(), driven_off.Get());
        // The train stood 300 units further on before the rescue, so this position can only come
        // from the rebuild.
        EXPECT_NEAR(layout.Train()->transform().Position().z, train_pose.z, 0.5f);
        ASSERT_TRUE(main.vagoane);
        EXPECT_NEAR(main.vagoane->transform().Position().z, wagon_pose.z, 0.5f);
        scene.Step(2);
        EXPECT_FALSE(driven_off);
        EXPECT_NEAR(layout.Train()->transform().Position().z, train_pose.z, 1.0f);

        // An arbitrary value set by hand, so finding it in the next session shows that it went
        // through the store. The pause below is what saves it.
        main.xp_per_job = 65;
        xp = main.xp_per_job;
        layout.Press("pause_");
        layout.Press("pause_btn_resume");
    }

    TestScene scene(22);
    LogCapture log;
    TestLayout layout(scene, LayoutOptions{.firsttime = 1, .devicerange = 0, .before_start = use_file});
    MainGameplay& main = layout.Main();
    EXPECT_TRUE(log.Contains("Saved Items"));
    TrainController* train = layout.Train();
    ASSERT_NE(train, nullptr);
    EXPECT_NEAR(train->transform().Position().z, train_pose.z, 0.5f);
    ASSERT_TRUE(main.vagoane);
    EXPECT_NEAR(main.vagoane->transform().Position().z, wagon_pose.z, 0.5f);
    // The position comes back but the coupling does not.
    EXPECT_FALSE(train->vagons_attached) << "restored wagons wait to be coupled again";
    ASSERT_TRUE(main.current_job);
    EXPECT_EQ(main.current_job->job_cargo, cargo);
    EXPECT_EQ(main.current_job->dest_station_id, destination);
    EXPECT_EQ(main.current_job->reward, reward);
    EXPECT_EQ(main.xp_per_job, xp);
    // The job was taken at station 0, but the checkpoint passed belongs to station 1, and that id
    // is what gets restored.
    EXPECT_EQ(main.current_station_id, 1);

    // Without a checkpoint passed in this session, a save writes the poses of the station the job stood at.
    layout.Press("pause_");
    layout.Press("resque");
    ASSERT_NE(layout.Train(), nullptr);
    EXPECT_NEAR(layout.Train()->transform().Position().z, layout.Station(1).train_last_pos->Position().z, 0.5f);
}

TEST(SessionScenario, RadioPlaysOnlyWhileOnAndMovesOnAfterTheTrack) {
    TestScene scene(31);
    TestLayout layout(scene);
    MainGameplay& main = layout.Main();
    // Gives the first playing station in list order, or null when the radio is silent.
    const auto playing = [&main]() -> AudioSource* {
        for (const Ref<AudioSource>& station : main.allRadioStations) {
            if (station && station->isPlaying()) {
                return station.Get();
            }
        }
        return nullptr;
    };

    // Choosing a station while the radio is off must not start it.
    layout.Press("radio_2");
    EXPECT_EQ(playing(), nullptr);
    layout.Press("radio_on");
    layout.Press("radio_2");
    ASSERT_NE(playing(), nullptr);
    // Buttons count from one and the list from zero, so radio_2 is entry 1.
    EXPECT_EQ(playing(), main.allRadioStations[1].Get());

    const float track = main.allRadioStations[1]->clip->length;
    // Adding 0.5 rounds to the nearest whole number; a quotient such as 59.99 would otherwise be
    // cut to 59.
    const int frames_per_second = static_cast<int>(1.0f / scene.FrameTime() + 0.5f);
    // Stops 2.8 s after the track's end, just inside the 3 s gap. The half second stepped next
    // reaches about 3.3 s, when some station must be playing; which one is left open.
    scene.Step(static_cast<int>((track + 2.8f) * static_cast<float>(frames_per_second)));
    EXPECT_EQ(playing(), nullptr);
    scene.Step(frames_per_second / 2);
    EXPECT_NE(playing(), nullptr) << "a station takes over 3 s after the track";

    layout.Press("radio_off");
    // Runs past the track and the 3 s gap, so a takeover still pending after radio_off would show
    // up here.
    scene.Step(static_cast<int>((track + 4.0f) * static_cast<float>(frames_per_second)));
    EXPECT_EQ(playing(), nullptr);
}

TEST(SessionScenario, PowerSliderDrivesTheLocomotive) {
    TestScene scene(41);
    TestLayout layout(scene);
    scene.Step(2);
    TrainController* train = layout.Train();
    ASSERT_NE(train, nullptr);
    // 0.15 is the slider's neutral position, not 0.
    EXPECT_FLOAT_EQ(layout.PowerSlider().value(), 0.15f);
    layout.SetPower(0.6f);
    scene.Step(1);
    // Power is the raw slider value times Max_Torque, with the neutral 0.15 not subtracted.
    EXPECT_NEAR(train->power, 0.6f * train->Max_Torque, 1e-2f);
    layout.SetPower(0.16f);
    scene.Step(1);
    EXPECT_FLOAT_EQ(layout.PowerSlider().value(), 0.15f) << "a release just above neutral snaps back";
}

TEST(SessionScenario, GaragePurchaseSwapsTheLocomotiveFiveSecondsLaterWhileFrozen) {
    TestScene scene(51);
    LayoutOptions options;
    options.before_start = [] {
        // Enough of both currencies that the price cannot block the purchase.
        Level::SetTotalCoins(1000000);
        Level::SetTotalXP(1000000);
    };
    TestLayout layout(scene, options);
    scene.Step(2);
    // Moves the train away from the start, so the check on z can tell a swap in place from a fresh
    // spawn at the start point.
    layout.PlaceTrain(TestLayout::kStartZ + 40.0f);
    scene.Step(2);
    Ref<TrainController> first = layout.Train();
    ASSERT_TRUE(first);
    // Copied now, because the first locomotive is destroyed by the swap.
    const float z = first->transform().Position().z;

    layout.Press("pause_");
    layout.Press("trains_garage");
    // Moves the showroom on from vehicle 0 to vehicle 1, which is the one bought next.
    layout.Press("changetrain_next");
    layout.Press("buy_train");
    // With the time scale at 0, the swap must be timed by a clock that ignores the scale, or it
    // would not come while the game is paused.
    ASSERT_EQ(Time::timeScale(), 0.0f);
    const int frames_per_second = static_cast<int>(1.0f / scene.FrameTime() + 0.5f);
    // Checks at 4 s and again at 6 s, one on either side of the five-second delay.
    scene.Step(frames_per_second * 4);
    EXPECT_EQ(layout.Train(), first.Get()) << "the showroom locomotive is still rolling out";
    scene.Step(frames_per_second * 2);
    TrainController* swapped = layout.Train();
    ASSERT_NE(swapped, nullptr);
    EXPECT_NE(swapped, first.Get());
    EXPECT_EQ(swapped->train_id, 1);
    EXPECT_NEAR(swapped->transform().Position().z, z, 0.5f);
    EXPECT_EQ(Level::GetOwnedVehicle(1), 1);
    // The old locomotive is given up in the swap, so only the new one stays owned.
    EXPECT_EQ(Level::GetOwnedVehicle(0), 0);
    EXPECT_FALSE(first);
}

// A saved pose that is not a place in the world (damaged or never written) would leave the train off the track for
// good: it comes back at the stored city's checkpoint instead.
TEST(SessionScenario, AnUnusableSavedPoseGoesBackToTheCitysCheckpoint) {
    TestScene scene(16);
    LogCapture log;
    LayoutOptions options = FirstRun(1);
    options.before_start = [] {
        // Marks the store as holding a save, so the start takes the restore path and reads the
        // pose written below.
        Level::SetSavedOnce(1);
        Level::SetOwnedVehicle(0, 1);
        Level::SetCurrentStationId(1);
        // One bad coordinate has to be enough to reject the pose. NaN compares false with
        // everything, so a test for values outside a range would let it through.
        Level::SetVehiclePos(0, std::numeric_limits<float>::quiet_NaN(), 0.0f, 100.0f);
        Level::SetVehicleRot(0, 0.0f, 0.0f, 0.0f);
    };
    TestLayout layout(scene, options);
    ASSERT_NE(layout.Train(), nullptr);
    const Vector3 checkpoint = layout.Station(1).train_last_pos->Position();
    // Also fails if the position is NaN, since no difference with NaN lies within the tolerance.
    EXPECT_NEAR(glm::length(layout.Train()->transform().Position() - checkpoint), 0.0f, 0.5f);
    EXPECT_TRUE(log.Contains("saved pose of vehicle 0 is missing or unusable"));
}

} // namespace
} // namespace rh
