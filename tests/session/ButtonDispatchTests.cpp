/*
 * Checks what the on-screen controls do when pressed and released. A control is an InputController
 * with a flag set; a table row names the flag, prepares the scene, checks the state after press
 * and after release, and gives the native ads the whole tap asks for. One loop runs the rows, each
 * on a new SessionFlowFixture. Further tests cover two flags at once, flags without effect,
 * station buttons with the radio off, and the static flags that tell whether a control is held.
 */
#include "SessionFlowFixture.h"
#include "platform/core/Time.h"
#include "railway/Station.h"

#include <gtest/gtest.h>

#include <functional>

namespace rh::test {
namespace {

using Step = std::function<void(SessionFlowFixture&, InputController&)>;

/// One kind of control: the flag it carries, the native ads a tap (press and release) asks for, what the scene
/// needs first, and what must hold after the press and after the release.
struct DispatchRow {
    const char* name;
    // A pointer to member, so the loop can hand whichever flag the row is about to f.Control.
    bool InputController::*flag;
    // Counted over press and release together, starting after the setup.
    int native_ads;
    // Also receives the control, because some rows must change it before the press: take job sets
    // its ui_job, and the free coins video renames its object.
    Step setup;
    Step after_press;
    Step after_release;
};

// Takes the first job listed for station 0 and returns a reference, so a caller can still change
// it, as the double reward row does. The station is set and shown first, because the job is read
// from the list's rows after that.
Job& TakeJobFromRow(SessionFlowFixture& f) {
    Level::SetCurrentStationId(0);
    f.main->PointTrainStation(true, 0);
    Job& job = *f.main->ui_jobs[0]->job;
    f.main->TakeJob(&job);
    return job;
}

// The state of normal driving: bottom and left panels up, pause panel down. Rows that close some
// other panel use it to check that the player gets the controls back.
void ExpectDashShown(SessionFlowFixture& f) {
    EXPECT_TRUE(f.main->Panel_Bottom->active);
    EXPECT_TRUE(f.main->Panel_Left->active);
    EXPECT_FALSE(f.main->Panel_Pause->active);
}

// Makes the check for one station. Tracks count from 0 and buttons from 1, so the row for radio 4
// passes 3. The number is captured by value, as the check runs long after this call has returned.
Step RadioTuned(int track) {
    return [track](SessionFlowFixture& f, InputController&) {
        EXPECT_EQ(f.main->currentTrackInt, track);
        EXPECT_TRUE(f.main->allRadioStations[track]->isPlaying());
    };
}

// Setup for the station rows and for radio off; with the radio off, a station button does nothing.
void RadioOn(SessionFlowFixture& f, InputController&) {
    f.main->RadioSwitchOn();
}

// Stands where a row has nothing to prepare or check. An empty std::function would throw when the
// loop calls it.
const Step kNothing = [](SessionFlowFixture&, InputController&) {};

// Rows with nothing in all three places, such as leaderboards, still test that a tap runs through
// and asks for the stated number of ads. The locomotive rows check the index after the press as
// well as after the release, because it must not move until the release; going back from 0 wraps
// round to 13.
std::vector<DispatchRow> Rows() {
    using C = InputController;
    return {
        {"pause", &C::pause_, 2, kNothing,
         [](SessionFlowFixture& f, C&) {
             EXPECT_TRUE(MainGameplay::paused);
             EXPECT_TRUE(f.main->Panel_Pause->active);
             // Pausing stops the game clock; the resume and rescue rows check that it goes back to
             // 1.
             EXPECT_EQ(Time::timeScale(), 0.0f);
         },
         kNothing},
        {"main menu", &C::pause_btn_mainmenu, 0, [](SessionFlowFixture&, C&) { Level::SetFirstTimeTutorial(0); },
         [](SessionFlowFixture&, C&) { EXPECT_EQ(Level::GetFirstTimeTutorial(), 1); }, kNothing},
        {"camera", &C::Camera_, 0, kNothing, [](SessionFlowFixture&, C&) { EXPECT_TRUE(C::cameraPressed); },
         [](SessionFlowFixture&, C&) { EXPECT_FALSE(C::cameraPressed); }},
        {"left way", &C::left_way, 0, [](SessionFlowFixture& f, C&) { f.main->ChoosePath(true); },
         [](SessionFlowFixture& f, C&) {
             // The press alone must close the choice and let time run on; which way is open is
             // checked after the release.
             EXPECT_FALSE(f.main->Panel_Choose->active);
             EXPECT_EQ(Time::timeScale(), 1.0f);
         },
         [](SessionFlowFixture& f, C&) {
             // Just one of the two colliders may be active, the one for the chosen way. The right
             // way row expects the mirror image.
             EXPECT_TRUE(f.main->current_chooseway->Collider_LeftWay->activeSelf());
             EXPECT_FALSE(f.main->current_chooseway->Collider_RightWay->activeSelf());
         }},
        {"right way", &C::right_way, 0, [](SessionFlowFixture& f, C&) { f.main->ChoosePath(true); }, kNothing,
         [](SessionFlowFixture& f, C&) {
             EXPECT_FALSE(f.main->Panel_Choose->active);
             EXPECT_TRUE(f.main->current_chooseway->Collider_RightWay->activeSelf());
             EXPECT_FALSE(f.main->current_chooseway->Collider_LeftWay->activeSelf());
         }},
        {"close left way", &C::close_left_way, 0, kNothing, kNothing,
         [](SessionFlowFixture& f, C&) {
             // Closing a way works on current_closeway and its own pair of colliders, not on those
             // of current_chooseway, and needs no ChoosePath call first.
             EXPECT_TRUE(f.main->current_closeway->Close_collider_LeftWay->activeSelf());
             EXPECT_FALSE(f.main->current_closeway->Close_collider_RightWay->activeSelf());
         }},
        {"close right way", &C::close_right_way, 0, kNothing, kNothing,
         [](SessionFlowFixture& f, C&) {
             EXPECT_TRUE(f.main->current_closeway->Close_collider_RightWay->activeSelf());
             EXPECT_FALSE(f.main->current_closeway->Close_collider_LeftWay->activeSelf());
         }},
        {"horn", &C::horn, 2, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.main->sound_train_horn1->isPlaying()); },
         [](SessionFlowFixture& f, C&) { EXPECT_FALSE(f.main->sound_train_horn1->isPlaying()); }},
        {"bell", &C::bell, 2, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.main->sound_train_horn2->isPlaying()); },
         [](SessionFlowFixture& f, C&) { EXPECT_FALSE(f.main->sound_train_horn2->isPlaying()); }},
        {"resume", &C::pause_btn_resume, 0, [](SessionFlowFixture& f, C&) { f.main->Pause(true); },
         [](SessionFlowFixture& f, C&) {
             EXPECT_FALSE(MainGameplay::paused);
             EXPECT_EQ(Time::timeScale(), 1.0f);
             ExpectDashShown(f);
         },
         kNothing},
        {"ok finish job", &C::ok_finish_job, 0,
         [](SessionFlowFixture& f, C&) {
             // A job has to be taken before it can be finished, and the finish is what this button
             // confirms.
             TakeJobFromRow(f);
             f.main->FinishJob();
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_FALSE(f.main->current_job);
             EXPECT_FALSE(f.main->Panel_FinishJob->active);
             // FinishJob in the setup and the press together count the job once.
             EXPECT_EQ(Level::GetJobsDone(), 1);
         },
         kNothing},
        {"doors", &C::doors, 0,
         [](SessionFlowFixture& f, C&) {
             // Puts the train at a station before the doors are asked to open.
             GameObject& stop = f.scene.Create("Station");
             stop.AddComponent<Station>();
             f.Train()->station = &stop;
         },
         [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.main->doors_open); }, kNothing},
        {"detach", &C::detach, 0, [](SessionFlowFixture& f, C&) { f.Train()->vagons_attached = true; },
         [](SessionFlowFixture& f, C&) { EXPECT_FALSE(f.Train()->vagons_attached); }, kNothing},
        {"drive", &C::drive, 0, kNothing,
         [](SessionFlowFixture& f, C&) {
             // Drive turns the direction to -1, just as the direction switch does.
             EXPECT_EQ(f.Train()->direction, -1.0f);
             // The held flag is the one of the direction switch, which explains why the release of
             // this button leaves it set.
             EXPECT_TRUE(C::dirchangerPressed);
         },
         // Only a dirchanger release clears the held flag.
         [](SessionFlowFixture&, C&) { EXPECT_TRUE(C::dirchangerPressed); }},
        {"cancel at the job point", &C::cancel, 0,
         [](SessionFlowFixture& f, C&) {
             // Rebuilds the stop at a job point: the point is hidden and is the train's current
             // one, its panel is called up and time stands still. The press has to undo all of
             // that.
             Point& point = *f.main->loadJobPoints[0]->GetComponent<Point>();
             point.Hide();
             f.Train()->current_point = &point;
             f.main->Panel_StationPoint->Show(false);
             Time::SetTimeScale(0.0f);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(Time::timeScale(), 1.0f);
             EXPECT_FALSE(f.main->Panel_StationPoint->active);
             // The hidden point must be marked to come back, or the job could not be resumed
             // there.
             EXPECT_TRUE(f.main->loadJobPoints[0]->GetComponent<Point>()->unhide);
             ExpectDashShown(f);
         },
         kNothing},
        {"show jobs", &C::show_jobs, 0, [](SessionFlowFixture& f, C&) { f.main->Panel_StationPoint->Show(false); },
         [](SessionFlowFixture& f, C&) {
             // The list of jobs takes the place of the station point panel from the setup.
             EXPECT_TRUE(f.main->Panel_StationJobs->active);
             EXPECT_TRUE(f.main->Panel_Top_Left->active);
             EXPECT_FALSE(f.main->Panel_StationPoint->active);
         },
         kNothing},
        {"take job", &C::take_job, 0,
         [](SessionFlowFixture& f, C& c) {
             Level::SetCurrentStationId(0);
             f.main->PointTrainStation(true, 0);
             // The button learns its job through ui_job. The third row is used so that code which
             // always takes the first job would fail here.
             c.ui_job = f.main->ui_jobs[2];
             f.main->Panel_StationJobs->Show(false);
             Time::SetTimeScale(0.0f);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(f.main->current_job.Get(), f.main->ui_jobs[2]->job.Get());
             // Taking the job also has to spawn its wagons, start the countdown and set the
             // stopped clock going.
             EXPECT_TRUE(f.main->spawned_wagons);
             EXPECT_TRUE(f.main->countdownRoutine);
             EXPECT_EQ(Time::timeScale(), 1.0f);
             EXPECT_FALSE(f.main->Panel_StationJobs->active);
             ExpectDashShown(f);
         },
         kNothing},
        {"cancel job", &C::cancel_job, 2,
         [](SessionFlowFixture& f, C&) {
             // The job is taken and the game then paused, so one press has to drop the job, clear
             // vagoane and lift the pause.
             TakeJobFromRow(f);
             f.main->Pause(true);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_FALSE(f.main->current_job);
             EXPECT_FALSE(f.main->vagoane);
             EXPECT_FALSE(MainGameplay::paused);
         },
         kNothing},
        {"stats", &C::pause_stats, 0, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.main->Panel_Stats->active); }, kNothing},
        {"garage", &C::trains_garage, 0, kNothing,
         [](SessionFlowFixture& f, C&) {
             EXPECT_TRUE(f.main->Panel_Garage->active);
             // The garage stops the clock as a pause does, although MainGameplay::paused is not
             // what is checked here.
             EXPECT_EQ(Time::timeScale(), 0.0f);
             EXPECT_TRUE(f.main->showroom_train);
         },
         kNothing},
        {"next locomotive", &C::changetrain_next, 0, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_EQ(f.pause_menu->currVehicle, 0); },
         [](SessionFlowFixture& f, C&) { EXPECT_EQ(f.pause_menu->currVehicle, 1); }},
        {"previous locomotive", &C::changetrain_prev, 0, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_EQ(f.pause_menu->currVehicle, 0); },
         [](SessionFlowFixture& f, C&) { EXPECT_EQ(f.pause_menu->currVehicle, 13); }},
        {"select", &C::select_train, 0, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.pause_menu->selected_vehicle); }, kNothing},
        {"buy", &C::buy_train, 0,
         [](SessionFlowFixture&, C&) {
             // Enough of both for the purchase; the check below expects 50 coins to be taken, 80 -
             // 50 = 30.
             Level::SetTotalCoins(80);
             Level::SetTotalXP(80);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(Level::GetTotalCoins(), 30);
             // Buying also selects the locomotive, with no separate press of select.
             EXPECT_TRUE(f.pause_menu->selected_vehicle);
         },
         kNothing},
        {"leaderboards", &C::leaderboards, 0, kNothing, kNothing, kNothing},
        {"submit scores", &C::submit_scores, 0, kNothing, kNothing, kNothing},
        {"achievements", &C::achievements, 0, kNothing, kNothing, kNothing},
        {"restrict camera", &C::restrict_cam, 0, kNothing,
         [](SessionFlowFixture&, C&) { EXPECT_TRUE(C::restrictPressed); },
         [](SessionFlowFixture&, C&) { EXPECT_FALSE(C::restrictPressed); }},
        {"ok tutorial", &C::ok_tutorial, 2,
         [](SessionFlowFixture& f, C&) {
             f.main->Panel_Tutorial_0->Show(false);
             // The clock is stopped by hand, so the value of 1 afterwards can only come from the
             // press.
             Time::SetTimeScale(0.0f);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(Time::timeScale(), 1.0f);
             EXPECT_TRUE(C::showPointOnce);
             ExpectDashShown(f);
         },
         kNothing},
        {"ok horn tutorial", &C::ok_tutorial_horn, 0,
         [](SessionFlowFixture& f, C&) {
             f.main->Panel_Tutorial_Horn->Show(false);
             Time::SetTimeScale(0.0f);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(Time::timeScale(), 1.0f);
             ExpectDashShown(f);
             // The dash is back right after the press, but the tutorial panel is given 90 frames
             // to go away before it is checked.
             f.scene.Step(90);
             EXPECT_FALSE(f.main->Panel_Tutorial_Horn->active);
         },
         kNothing},
        {"power slider", &C::slider, 0, kNothing, [](SessionFlowFixture&, C&) { EXPECT_TRUE(C::sliderPressed); },
         [](SessionFlowFixture&, C&) { EXPECT_FALSE(C::sliderPressed); }},
        {"direction switch", &C::dirchanger, 2, kNothing,
         [](SessionFlowFixture& f, C&) {
             // Unlike drive, this control clears the held flag on its own release.
             EXPECT_TRUE(C::dirchangerPressed);
             EXPECT_EQ(f.Train()->direction, -1.0f);
         },
         [](SessionFlowFixture&, C&) { EXPECT_FALSE(C::dirchangerPressed); }},
        {"minimap zoom", &C::minimap_zoom, 0, kNothing, kNothing, kNothing},
        {"lights", &C::lights, 2, kNothing, [](SessionFlowFixture& f, C&) { EXPECT_EQ(f.main->headlights_phase, 1); },
         kNothing},
        {"share reward", &C::share_facebook_reward, 0, kNothing,
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(Level::GetTotalCoins(), 100);
             // The label must follow the store within the same press, as no frame is stepped in
             // between.
             EXPECT_EQ(f.main->total_coins->text(), "100");
         },
         kNothing},
        {"other share reward", &C::share_google_reward, 0, kNothing,
         [](SessionFlowFixture&, C&) { EXPECT_EQ(Level::GetTotalCoins(), 100); }, kNothing},
        {"share", &C::share_facebook, 0, kNothing,
         [](SessionFlowFixture&, C&) { EXPECT_EQ(Level::GetTotalCoins(), 0); }, kNothing},
        {"other share", &C::share_google, 0, kNothing,
         [](SessionFlowFixture&, C&) { EXPECT_EQ(Level::GetTotalCoins(), 0); }, kNothing},
        {"rescue", &C::resque, 0, [](SessionFlowFixture& f, C&) { f.main->Pause(true); },
         [](SessionFlowFixture&, C&) {
             EXPECT_FALSE(MainGameplay::paused);
             EXPECT_EQ(Time::timeScale(), 1.0f);
         },
         kNothing},
        {"save", &C::save_game, 2, kNothing, [](SessionFlowFixture&, C&) { EXPECT_EQ(Level::GetSavedOnce(), 1); },
         kNothing},
        {"free coins video", &C::buy_coins0, 0,
         [](SessionFlowFixture& f, C& c) {
             // The video is requested under the name of the control's object, which is also where
             // the payment is called, so the source checked below is this name.
             c.gameObject().SetName("Btn_PauseMenu");
             // Makes a requested video count as watched, so the coins are there right after the
             // press.
             f.ads->watch_videos = true;
         },
         [](SessionFlowFixture& f, C&) {
             ASSERT_EQ(f.ads->videos.size(), 1u);
             EXPECT_EQ(f.ads->videos[0].placement, "CoinsAds");
             EXPECT_EQ(f.ads->videos[0].source, "Btn_PauseMenu");
             EXPECT_EQ(f.ads->videos[0].callback, "GiftCoins");
             EXPECT_EQ(Level::GetTotalCoins(), 100);
         },
         kNothing},
        {"share to unlock", &C::share_fb_to_unlock, 0, kNothing,
         [](SessionFlowFixture& f, C&) {
             // The press pays 75000 coins, and not_enough_coins is expected to be active all the
             // same.
             EXPECT_EQ(Level::GetTotalCoins(), 75000);
             EXPECT_TRUE(f.pause_menu->not_enough_coins->activeSelf());
         },
         kNothing},
        {"garage video reward", &C::get_reward_with_video, 0,
         [](SessionFlowFixture& f, C&) { f.ads->watch_videos = true; },
         [](SessionFlowFixture& f, C&) {
             // The reward is marked as done in the save and its button disappears, while the 2000
             // coins show up in both the store and the garage label.
             EXPECT_EQ(Level::GetVideoRewardDone(), 1);
             EXPECT_FALSE(f.pause_menu->reward_video_button->activeSelf());
             EXPECT_EQ(f.main->coins_garage->text(), "2000");
             EXPECT_EQ(Level::GetTotalCoins(), 2000);
         },
         kNothing},
        {"double reward", &C::get_reward_double_coin_with_video, 0,
         [](SessionFlowFixture& f, C&) {
             // The reward is changed after the job is taken and before it is finished. Finishing
             // pays 4000 and the video pays the same again, which makes the 8000 below.
             TakeJobFromRow(f).reward = 4000;
             f.main->FinishJob();
             f.ads->watch_videos = true;
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_EQ(Level::GetTotalCoins(), 8000);
             EXPECT_EQ(f.main->stats_coins->text(), "8000");
             // The button gives way to its disabled twin, so the same reward cannot be doubled a
             // second time.
             EXPECT_FALSE(f.main->VideoRewardButton->activeSelf());
             EXPECT_TRUE(f.main->VideoRewardButtonDisabled->activeSelf());
         },
         kNothing},
        {"radio panel", &C::radio_panel, 2, kNothing,
         [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.main->Panel_RadioStation->active); }, kNothing},
        {"radio on", &C::radio_on, 0, kNothing, [](SessionFlowFixture& f, C&) { EXPECT_TRUE(f.main->RadioOn); },
         kNothing},
        {"radio off", &C::radio_off, 0, RadioOn, [](SessionFlowFixture& f, C&) { EXPECT_FALSE(f.main->RadioOn); },
         kNothing},
        {"radio 1", &C::radio_1, 0, RadioOn, RadioTuned(0), kNothing},
        {"radio 2", &C::radio_2, 0, RadioOn, RadioTuned(1), kNothing},
        {"radio 3", &C::radio_3, 0, RadioOn, RadioTuned(2), kNothing},
        {"radio 4", &C::radio_4, 0, RadioOn, RadioTuned(3), kNothing},
        {"radio 5", &C::radio_5, 0, RadioOn, RadioTuned(4), kNothing},
        {"radio 6", &C::radio_6, 0, RadioOn, RadioTuned(5), kNothing},
        {"radio close", &C::radio_close, 0,
         [](SessionFlowFixture& f, C&) {
             f.main->Panel_RadioStation->Show(false);
             // The pause panel is involved too, because ExpectDashShown demands that it is down
             // after the press.
             f.main->Panel_Pause->Show(false);
         },
         [](SessionFlowFixture& f, C&) {
             EXPECT_FALSE(f.main->Panel_RadioStation->active);
             ExpectDashShown(f);
         },
         kNothing},
    };
}

TEST(ButtonDispatch, EveryControlDoesItsRowOnPressOrReleaseWithItsNativeAds) {
    const std::vector<DispatchRow> rows = Rows();
    // Ties the test to the size of the table, so a row added or lost without a change here fails
    // at once.
    ASSERT_EQ(rows.size(), 54u);
    for (const DispatchRow& row : rows) {
        SCOPED_TRACE(row.name);
        SessionFlowFixture f;
        InputController& control = f.Control(row.flag);
        row.setup(f, control);
        // Read after the setup, so ads that the setup itself may ask for are not charged to the
        // tap.
        const int ads_before = f.ads->native_ads;
        control.OnPress(true);
        row.after_press(f, control);
        control.OnPress(false);
        row.after_release(f, control);
        EXPECT_EQ(f.ads->native_ads - ads_before, row.native_ads);
        // Two more frames let whatever the tap left for later run while the fixture still exists.
        f.scene.Step(2);
    }
}

// The control carries both horn and pause_, yet only the pause acts. Each of the two asks for two
// ads when tapped alone, so a total of 2 and not 4 shows that a single action ran.
TEST(ButtonDispatch, TheFirstFlagSetWins) {
    SessionFlowFixture f;
    InputController& control = f.Control(&InputController::horn);
    control.pause_ = true;
    control.OnPress(true);
    EXPECT_TRUE(MainGameplay::paused);
    EXPECT_FALSE(f.main->sound_train_horn1->isPlaying());
    control.OnPress(false);
    EXPECT_EQ(f.ads->native_ads, 2);
}

// A tap on any of these four must leave ads, pause and clock as they were. They share one fixture,
// so the checks after the loop cover them together.
TEST(ButtonDispatch, FlagsThatAreNeverExaminedDoNothing) {
    SessionFlowFixture f;
    for (bool InputController::*flag : {&InputController::acceleration, &InputController::brake, &InputController::rear,
                                        &InputController::pause_btn_restart}) {
        InputController& control = f.Control(flag);
        control.OnPress(true);
        control.OnPress(false);
    }
    EXPECT_EQ(f.ads->native_ads, 0);
    EXPECT_FALSE(MainGameplay::paused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The fourth button would tune to track 3; with the radio never switched on, the track stays at 0
// and no station plays.
TEST(ButtonDispatch, RadioStationButtonsDoNothingWhileTheRadioIsOff) {
    SessionFlowFixture f;
    InputController& control = f.Control(&InputController::radio_4);
    control.OnPress(true);
    control.OnPress(false);
    EXPECT_EQ(f.main->currentTrackInt, 0);
    for (const Ref<AudioSource>& station : f.main->allRadioStations) {
        EXPECT_FALSE(station->isPlaying());
    }
}

TEST(ButtonDispatch, HeldFlagsAreWhatTheTouchCamerasSee) {
    SessionFlowFixture f;
    EXPECT_FALSE(InputController::CheckSomethingPressed());
    // Pressed and not released, which leaves a held flag set.
    f.Control(&InputController::drive).OnPress(true);
    EXPECT_TRUE(InputController::CheckSomethingPressed());
    // Clears the held flags without a release, so a control that never gets one does not count as
    // held for good.
    InputController::RestartPressed();
    EXPECT_FALSE(InputController::CheckSomethingPressed());
    InputController& restrict_cam = f.Control(&InputController::restrict_cam);
    restrict_cam.OnPress(true);
    // Steering the camera by touch is not a held control the orbit camera ignores touches for.
    EXPECT_FALSE(InputController::CheckSomethingPressed());
    // The press did arrive: it sets a flag of its own, which CheckSomethingPressed leaves out.
    EXPECT_TRUE(InputController::restrictPressed);
}

} // namespace
} // namespace rh::test
