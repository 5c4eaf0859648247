/*
 * Steps a test scene at 60 frames a second and follows the cinematic controller through its
 * numbered statuses, checking time, camera and panels at each. Statuses 0 to 3 are the
 * introduction, 4 and 5 the load point shot, 6 and 7 the wagons shot, 8 and 9 the station stop. A
 * test builds an IntroRig, calls the method that requests a shot and waits for the status with
 * TimeOfStatus, because the change comes some frames after the request. The static door flag is
 * shared between tests, so the rig clears it at both ends of its life.
 */
#include "cameras/CameraControl.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "railway/Station.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "store/Level.h"
#include "support/TestLayout.h"
#include "support/TestScene.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>

#include <string>

namespace rh {
namespace {

using test::LayoutOptions;
using test::TestLayout;

/// The gameplay layout with its cinematic controller; `firsttime` 0 is a first run.
struct IntroRig {
    // Declaration order matters: the layout is built from the scene, and both references are taken
    // from the layout. Destruction runs the other way, so the layout goes before its scene.
    TestScene scene;
    TestLayout layout;
    MainGameplay& main;
    CinematicIntro& intro;

    explicit IntroRig(int firsttime, int devicerange = 0)
        : layout(scene, LayoutOptions{firsttime, devicerange, {}}), main(layout.Main()),
          intro(*layout.Main().cinematic_intro) {
        // Cleared before the first step, so a value left by an earlier test cannot pass for doors
        // that have finished.
        MainGameplay::finish_open_doors = false;
        scene.Step();
    }
    ~IntroRig() { MainGameplay::finish_open_doors = false; }

    /// Runs until the intro is in `status`; the game time at which it entered it.
    float TimeOfStatus(int status, float max_seconds = 15.0f) {
        // The limit is converted to frames: the default 15 s allows 900 steps.
        const bool reached =
            scene.RunUntil([&] { return intro.status == status; }, static_cast<int>(max_seconds * 60.0f));
        // A fatal ASSERT needs a void function, so this only records the failure. After a timeout
        // the returned time is merely when the wait ended.
        EXPECT_TRUE(reached) << "status " << status << " not reached; stands at " << intro.status;
        return Time::time();
    }
    /// Runs until the fade that entered the current shot has cleared.
    void UntilFadeCleared() {
        Widget* black = main.black_transition;
        ASSERT_NE(black, nullptr);
        EXPECT_TRUE(scene.RunUntil([&] { return !black->gameObject().activeSelf(); }, 120));
    }
    Vector3 CameraPosition() const { return intro.main_camera->transform().Position(); }
    // A panel that was never set counts as not shown.
    bool Shown(const Ref<FlyPanel>& panel) const { return panel != nullptr && panel->active; }

    /// A job under way whose train has stopped at `stop`.
    Station& StopAt(bool final_stop, bool temporary, bool halt) {
        // Puts the job and the station straight into the session instead of driving a train there.
        // The returned reference dies with the station, so a test that expects its removal must
        // hold a Ref.
        GameObject& job_object = scene.Create("Job");
        Job& job = job_object.AddComponent<Job>();
        job.reward = 1200;
        job.dest_station_id = 3;
        main.current_job = &job;
        Station& station = scene.Create("Station").AddComponent<Station>();
        station.final_stop = final_stop;
        station.temporaryLoadPassagersStation = temporary;
        station.isHalta = halt;
        main.train->current_train_station = &station;
        return station;
    }
};

TEST(CinematicIntro, FirstRunDriftsThroughThreeShotsToTheFirstTutorialPage) {
    LogCapture log;
    IntroRig rig(0);
    ASSERT_EQ(rig.intro.status, 0) << "the session starts the introduction on a first run";
    const Vector3 start = rig.intro.cam_pos_0->Position();
    const Vector3 right = rig.intro.cam_pos_0->Right();
    const float t0 = rig.intro.last_update_status;
    rig.scene.Step(60);
    // After 60 frames, one second, the offset along the camera's right axis is -0.2.
    EXPECT_NEAR(glm::dot(rig.CameraPosition() - start, right), -0.2f, 0.02f) << "drifts left at 0.2 per second";

    // Each shot lasts its time plus the fade of 1 s that leads out of it.
    const float t1 = rig.TimeOfStatus(1);
    // That is 2.5 s of shot plus the 1 s fade; the next two shots take 2 s plus 1 s.
    EXPECT_NEAR(t1 - t0, 3.5f, 0.1f);
    const float t2 = rig.TimeOfStatus(2);
    EXPECT_NEAR(t2 - t1, 3.0f, 0.1f);
    const float t3 = rig.TimeOfStatus(3);
    EXPECT_NEAR(t3 - t2, 3.0f, 0.1f);

    EXPECT_TRUE(rig.Shown(rig.main.Panel_Tutorial_0));
    EXPECT_FALSE(rig.main.load_transition->gameObject().activeSelf());
    EXPECT_TRUE(rig.main.main_camera->cam_exterior->enabled());
    EXPECT_EQ(rig.CameraPosition(), rig.intro.cam_pos_3->Position());
    rig.UntilFadeCleared();
    EXPECT_EQ(rig.main.black_transition->alpha(), 0.0f);

    rig.scene.Step(600);
    EXPECT_EQ(rig.intro.status, 3) << "the tutorial page waits for its button";
    // Exactly one log line per status shows that none was entered twice, even during the ten
    // seconds of waiting.
    for (const char* line : {"status 0", "status 1", "status 2", "status 3"}) {
        EXPECT_EQ(log.Count(line), 1) << line;
    }
}

TEST(CinematicIntro, FirstRunLoadPointShotReturnsToTheExteriorView) {
    IntroRig rig(0);
    rig.TimeOfStatus(3);
    // Status 3 does not advance by itself, so this call is what leads on to 4.
    rig.intro.ShowPoint();
    const float t4 = rig.TimeOfStatus(4);
    const Vector3 marker = rig.main.current_point_load_job->Position();
    EXPECT_EQ(rig.CameraPosition(), marker + Vector3(5.0f, 5.0f, -20.0f));
    EXPECT_FALSE(rig.main.main_camera->cam_exterior->enabled());
    const float t5 = rig.TimeOfStatus(5);
    EXPECT_NEAR(t5 - t4, 4.0f, 0.1f);
    EXPECT_TRUE(rig.main.main_camera->cam_exterior->enabled());
    EXPECT_EQ(rig.main.main_camera->GetCurrentCam(), 0);
}

TEST(CinematicIntro, LaterRunsNeverStartTheIntroNorAdvanceItsTimedShots) {
    IntroRig rig(1);
    rig.scene.Step(60);
    EXPECT_EQ(rig.intro.status, -1);

    // Status 3 is left out because it has no time limit even on a first run.
    for (int timed : {0, 1, 2, 4}) {
        SCOPED_TRACE(timed);
        rig.intro.status = timed;
        rig.intro.last_update_status = Time::time();
        // Eight seconds outlast the longest timed shot of a first run, which takes 4 s with its
        // fade.
        rig.scene.Step(8 * 60);
        EXPECT_EQ(rig.intro.status, timed);
        EXPECT_FALSE(rig.intro.change_status_sent);
    }
}

TEST(CinematicIntro, WagonsShotHoldsThreeSecondsThenGivesTheTrainBack) {
    struct Case {
        int firsttime;
        const char* name;
    };
    for (const Case c : {Case{1, "later run: dashboard"}, Case{0, "first run: second tutorial page"}}) {
        SCOPED_TRACE(c.name);
        IntroRig rig(c.firsttime);
        GameObject& load_point = rig.scene.Create("point_load");
        load_point.transform().SetPosition(Vector3(10.0f, 0.0f, 600.0f));
        rig.main.current_point_load = &load_point;

        rig.intro.ShowTrailer();
        // The request is flagged within the call, while status 6 itself follows later.
        EXPECT_TRUE(rig.intro.change_status_sent);
        const float t6 = rig.TimeOfStatus(6);
        // The camera stands at the load point plus (25, 15, -25): from (10, 0, 600) that gives
        // (35, 15, 575).
        EXPECT_EQ(rig.CameraPosition(), Vector3(35.0f, 15.0f, 575.0f));
        EXPECT_FALSE(rig.Shown(rig.main.Panel_Bottom)) << "every panel hidden during the shot";
        EXPECT_FALSE(rig.main.main_camera->cam_exterior->enabled());

        const float t7 = rig.TimeOfStatus(7);
        EXPECT_NEAR(t7 - t6, 4.0f, 0.1f);
        EXPECT_EQ(rig.main.main_camera->GetCurrentCam(), 0);
        EXPECT_TRUE(rig.main.main_camera->cam_exterior->enabled());
        if (c.firsttime == 1) {
            EXPECT_TRUE(rig.Shown(rig.main.Panel_Bottom));
        } else {
            EXPECT_TRUE(rig.Shown(rig.main.Panel_Tutorial_1));
            EXPECT_FALSE(rig.main.load_transition->gameObject().activeSelf());
        }
    }
}

TEST(CinematicIntro, FreightFinalStopGoesStraightOnAndFinishesTheJob) {
    IntroRig rig(0);
    Station& station = rig.StopAt(true, false, false);
    // The Ref compares equal to null once the object is destroyed, so the removal can be checked
    // without touching the dead station.
    const Ref<GameObject> station_object = &station.gameObject();
    // Without this the first run would still be in its timed shots when the station camera is
    // requested.
    rig.intro.status = 3; // the introduction is over
    const int coins_before = Level::GetTotalCoins();

    rig.intro.TrainStationCamera();
    const float t8 = rig.TimeOfStatus(8);
    EXPECT_TRUE(MainGameplay::finish_open_doors) << "a freight set has no doors to wait for";
    // This frame consumes the door flag: it is cleared and the change to 9 is requested in its
    // place.
    rig.scene.Step();
    EXPECT_TRUE(rig.intro.change_status_sent) << "status 9 is requested in the next frame";
    EXPECT_FALSE(MainGameplay::finish_open_doors);

    const float t9 = rig.TimeOfStatus(9);
    // One second of fade plus the single frame between entering 8 and requesting 9.
    EXPECT_NEAR(t9 - t8, 1.0f + 1.0f / 60.0f, 0.1f);
    EXPECT_EQ(Level::GetFirstTimeTutorial(), 1);
    EXPECT_EQ(Level::GetTotalCoins(), coins_before + 1200) << "FinishJob paid the reward";
    EXPECT_TRUE(rig.Shown(rig.main.Panel_FinishJob));
    EXPECT_EQ(rig.main.main_camera->GetCurrentCam(), 0);
    // The removal is checked one frame later, once the destruction has taken effect.
    rig.scene.Step();
    EXPECT_EQ(station_object, nullptr) << "a final stop is removed";
    rig.UntilFadeCleared();
}

TEST(CinematicIntro, TemporaryHaltPaysItsBonusAfterFiveSecondsOfBlack) {
    IntroRig rig(1);
    Station& station = rig.StopAt(false, true, true);
    rig.main.xp_per_job = 40;
    GameObject& message = *rig.main.stopped_at_halta;

    rig.intro.TrainStationCamera();
    rig.TimeOfStatus(9);
    EXPECT_FALSE(station.gameObject().activeSelf());
    EXPECT_TRUE(message.activeSelf());
    // Four seconds must pass without the bonus, and the wait below allows 90 more frames, so it
    // has to arrive between 4 and 5.5 s.
    rig.scene.Step(4 * 60);
    EXPECT_EQ(rig.main.black_transition->alpha(), 1.0f) << "the screen stays black under the message";
    EXPECT_EQ(rig.main.xp_per_job, 40);
    EXPECT_TRUE(rig.scene.RunUntil([&] { return rig.main.xp_per_job != 40; }, 90));
    // The halt adds 500 to the 40 set above.
    EXPECT_EQ(rig.main.xp_per_job, 540);
    EXPECT_EQ(rig.main.xp_txt->text(), "540");
    EXPECT_FALSE(message.activeSelf());
    rig.UntilFadeCleared();
    rig.scene.Step();
    // Checked after a further step, so that a pending destruction would have shown.
    EXPECT_NE(Ref<Station>(&station), nullptr) << "a halt is only switched off";
    EXPECT_TRUE(rig.Shown(rig.main.Panel_Bottom));
}

TEST(CinematicIntro, PassengerStopWaitsForTheDoorsAndShowsTheCrowdOnStrongerDevices) {
    for (int devicerange : {0, 1}) {
        SCOPED_TRACE(devicerange);
        IntroRig rig(1, devicerange);
        rig.StopAt(false, true, false);
        GameObject& set_object = rig.scene.Create("vagoane8");
        Vagoane& wagons = set_object.AddComponent<Vagoane>();
        wagons.isPersonal = true;
        GameObject& person = rig.scene.Create("crowd", &set_object.transform());
        // Starts switched off, so only the station shot can make it visible; with device range 0
        // it has to stay off.
        person.SetActive(false);
        wagons.crowd.push_back(&person);
        rig.main.vagoane = &wagons;

        rig.intro.TrainStationCamera();
        rig.TimeOfStatus(8);
        EXPECT_TRUE(rig.Shown(rig.main.Panel_Left_Doors));
        EXPECT_EQ(rig.main.main_camera->GetCurrentCam(), 2);
        EXPECT_EQ(person.activeSelf(), devicerange > 0);

        // Ten seconds without the door flag show that status 8 has no time limit for passengers.
        rig.scene.Step(10 * 60);
        EXPECT_EQ(rig.intro.status, 8) << "waits for the doors";
        // Set by hand in place of the doors finishing; the next frame clears it and requests
        // status 9.
        MainGameplay::finish_open_doors = true;
        rig.scene.Step();
        EXPECT_TRUE(rig.intro.change_status_sent);
        EXPECT_FALSE(MainGameplay::finish_open_doors);
        rig.TimeOfStatus(9);
    }
}

} // namespace
} // namespace rh
