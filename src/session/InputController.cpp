/*
 * Maps on-screen controls to game actions through one table. A control carries a set of bool
 * flags, and OnPress walks kRows to the first row whose flag is set, then runs that row's press or
 * release action on the session in main. Controls that are held down also record it in static
 * flags shared by all controls, which CheckSomethingPressed reads and RestartPressed clears.
 * GiftCoins stands apart from the table: it is registered by name in the invoke table, so that it
 * can be called back by that name.
 */
#include "session/InputController.h"

#include "cameras/CameraControl.h"
#include "frontend/CinematicIntro.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "railway/Path_close.h"
#include "services/AchievementsWrapper.h"
#include "services/AdService.h"
#include "services/PluginsWrapper.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "session/UIJob.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"
#include "train/Point.h"
#include "train/TrainController.h"

namespace rh {

namespace {

using Action = void (*)(InputController&, MainGameplay&);

/// One kind of control: its flag, whether it first asks for a native ad (on press and release alike), and what
/// its press and its release do (null: nothing).
struct Row {
    // A pointer to member, not a value: OnPress applies it to the control being pressed, so one
    // constant table serves every InputController.
    bool InputController::*flag;
    bool ad;
    Action press;
    Action release;
};

// Null when the session has no pause menu, so callers check the result before using it.
PauseMenu* Garage(MainGameplay& m) {
    return m.pause_menu.Get();
}
// Null when the session has no train; callers check it as they do for Garage.
TrainController* Locomotive(MainGameplay& m) {
    return m.train.Get();
}

// Serves both the horn and the bell rows, each with its own source; a missing source is passed
// over silently.
void PlayHorn(const Ref<AudioSource>& source) {
    if (source) {
        source->Play();
    }
}

void StopHorn(const Ref<AudioSource>& source) {
    if (source) {
        source->Stop();
    }
}

// Passing null names no panel to keep. The gameplay dash is shown second, so the hiding step
// cannot take it away again.
void CloseEveryPanel(MainGameplay& m) {
    m.HideOtherPanelsThan(nullptr);
    m.ShowGameplayDash();
}

// Pays 100 coins for either sharing button. The amount stands here twice, once added to the total
// and once shown to the player, and the two must stay equal.
void AddSharingReward(MainGameplay& m) {
    Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), 100));
    if (PauseMenu* menu = Garage(m)) {
        // Comes after the new total is stored, so that a refresh can pick it up.
        menu->RefreshMoney();
    }
    // The share itself shows nothing offline; the coins say it was taken.
    m.ShowCoinsReward(100);
}

// Does nothing while the radio is off, so choosing a station does not switch it on. Tracks count
// from 0: radio_1 passes 0 and radio_6 passes 5.
void TuneRadio(MainGameplay& m, int track) {
    if (m.RadioOn) {
        m.PlayMusic(track);
    }
}

// Starts the job of the list row this control belongs to and returns the player to the running
// game.
void TakeJob(InputController& c, MainGameplay& m) {
    UIJob* row = c.ui_job.Get();
    // Checked before anything changes: without a job the panels, the watch and the time scale all
    // stay as they were.
    if (row == nullptr || !row->job) {
        Log::Warning("take_job: the row has no job");
        return;
    }
    row->TakeJob();
    if (CinematicIntro* intro = m.cinematic_intro.Get()) {
        intro->ShowTrailer();
    }
    m.ShowGameplayDash();
    m.UpdateDashbaord();
    m.StartWatch();
    // Sets normal speed outright, whatever scale was in force while the list was open.
    Time::SetTimeScale(1.0f);
    m.PlayRandomStationAudio();
}

// The order is the order of precedence: a control with several flags set does what its first row says.
const Row kRows[] = {
    {&InputController::pause_, true, [](InputController&, MainGameplay& m) { m.Pause(true); }, nullptr},
    {&InputController::pause_btn_mainmenu, false, [](InputController&, MainGameplay& m) { m.MainMenu(); }, nullptr},
    {&InputController::Camera_, false,
     [](InputController&, MainGameplay& m) {
         // Set even when there is no camera to switch, so the flag follows the finger and not the
         // result.
         InputController::cameraPressed = true;
         if (m.main_camera) {
             m.main_camera->Next();
         }
     },
     [](InputController&, MainGameplay&) { InputController::cameraPressed = false; }},
    {&InputController::left_way, false, [](InputController&, MainGameplay& m) { m.LeftSide(); },
     [](InputController&, MainGameplay& m) { m.LeftSide(); }},
    {&InputController::right_way, false, [](InputController&, MainGameplay& m) { m.RightSide(); },
     [](InputController&, MainGameplay& m) { m.RightSide(); }},
    {&InputController::close_left_way, false,
     [](InputController&, MainGameplay& m) {
         // May be null, and is looked up afresh on the press and on the release, so the two can
         // reach different objects or none.
         if (m.current_closeway) {
             m.current_closeway->CloseLeftWay();
         }
     },
     [](InputController&, MainGameplay& m) {
         if (m.current_closeway) {
             m.current_closeway->CloseLeftWay();
         }
     }},
    {&InputController::close_right_way, false,
     [](InputController&, MainGameplay& m) {
         if (m.current_closeway) {
             m.current_closeway->CloseRightWay();
         }
     },
     [](InputController&, MainGameplay& m) {
         if (m.current_closeway) {
             m.current_closeway->CloseRightWay();
         }
     }},
    {&InputController::horn, true, [](InputController&, MainGameplay& m) { PlayHorn(m.sound_train_horn1); },
     [](InputController&, MainGameplay& m) { StopHorn(m.sound_train_horn1); }},
    {&InputController::bell, true, [](InputController&, MainGameplay& m) { PlayHorn(m.sound_train_horn2); },
     [](InputController&, MainGameplay& m) { StopHorn(m.sound_train_horn2); }},
    {&InputController::pause_btn_resume, false, [](InputController&, MainGameplay& m) { m.Resume(true); }, nullptr},
    {&InputController::ok_finish_job, false, [](InputController&, MainGameplay& m) { m.CloseFinishJob(); }, nullptr},
    {&InputController::doors, false,
     [](InputController&, MainGameplay& m) {
         if (TrainController* train = Locomotive(m)) {
             train->Doors();
         }
     },
     nullptr},
    {&InputController::detach, false,
     [](InputController&, MainGameplay& m) {
         if (TrainController* train = Locomotive(m)) {
             train->Detach();
         }
     },
     nullptr},
    {&InputController::drive, false,
     [](InputController&, MainGameplay& m) {
         m.ChangeDirection();
         InputController::dirchangerPressed = true;
     },
     nullptr},
    {&InputController::cancel, false,
     [](InputController&, MainGameplay& m) {
         // Cancelling must leave the game running at normal speed, so this does not depend on
         // there being a train or a point.
         Time::SetTimeScale(1.0f);
         // The train and its current point are tested in one condition because either can be
         // missing; the panels are closed in both cases.
         if (TrainController* train = Locomotive(m); train != nullptr && train->current_point) {
             train->current_point->Unhide();
         }
         CloseEveryPanel(m);
     },
     nullptr},
    {&InputController::show_jobs, false,
     [](InputController&, MainGameplay& m) {
         // Names the one panel to keep. The top left panel is hidden by its own call below, and
         // unlike CloseEveryPanel this row does not bring the gameplay dash back.
         m.HideOtherPanelsThan(m.Panel_StationJobs.Get());
         if (m.Panel_Top_Left) {
             m.Panel_Top_Left->Show(false);
         }
     },
     nullptr},
    {&InputController::take_job, false, TakeJob, nullptr},
    {&InputController::cancel_job, true,
     [](InputController&, MainGameplay& m) {
         // The job is cancelled first, then play goes on through the same Resume call that the
         // pause menu's resume button makes.
         m.CancelJob();
         m.Resume(true);
     },
     nullptr},
    {&InputController::pause_stats, false, [](InputController&, MainGameplay& m) { m.ShowStats(); }, nullptr},
    {&InputController::trains_garage, false, [](InputController&, MainGameplay& m) { m.Train_Garage(); }, nullptr},
    {&InputController::changetrain_next, false, nullptr,
     [](InputController&, MainGameplay& m) {
         // Acts on the release only: the row's press is null, so holding the button changes
         // nothing until it is let go. The argument is true for next and false for previous.
         if (PauseMenu* menu = Garage(m)) {
             menu->ChangeTrain(true);
         }
     }},
    {&InputController::changetrain_prev, false, nullptr,
     [](InputController&, MainGameplay& m) {
         if (PauseMenu* menu = Garage(m)) {
             menu->ChangeTrain(false);
         }
     }},
    {&InputController::select_train, false,
     [](InputController&, MainGameplay& m) {
         if (PauseMenu* menu = Garage(m)) {
             menu->SelectTrain();
         }
     },
     nullptr},
    {&InputController::buy_train, false,
     [](InputController&, MainGameplay& m) {
         if (PauseMenu* menu = Garage(m)) {
             menu->BuyTrain();
         }
     },
     nullptr},
    {&InputController::leaderboards, false,
     [](InputController& c, MainGameplay& m) {
         // The wrapper belongs to the control, not to the session, and is optional. The toast
         // below is shown with or without it, so the player gets an answer either way.
         if (c.achievement_wrapper) {
             c.achievement_wrapper->ShowScores();
         }
         m.Toast("hud_offline", 2);
     },
     nullptr},
    {&InputController::submit_scores, false,
     [](InputController& c, MainGameplay& m) {
         if (c.achievement_wrapper) {
             c.achievement_wrapper->SubmitScores();
         }
         m.Toast("hud_offline", 2);
     },
     nullptr},
    {&InputController::achievements, false,
     [](InputController& c, MainGameplay& m) {
         if (c.achievement_wrapper) {
             c.achievement_wrapper->ShowAchievements();
         }
         m.Toast("hud_offline", 2);
     },
     nullptr},
    {&InputController::restrict_cam, false,
     [](InputController&, MainGameplay&) { InputController::restrictPressed = true; },
     [](InputController&, MainGameplay&) { InputController::restrictPressed = false; }},
    {&InputController::ok_tutorial, true,
     [](InputController&, MainGameplay& m) {
         CloseEveryPanel(m);
         Time::SetTimeScale(1.0f);
         // The flag is static, so the point is shown at most once for all controls together, until
         // something sets the flag back.
         if (!InputController::showPointOnce) {
             if (CinematicIntro* intro = m.cinematic_intro.Get()) {
                 intro->ShowPoint();
             }
             // Set even when there was no intro to show the point, so a missing intro also uses up
             // the one chance.
             InputController::showPointOnce = true;
         }
     },
     nullptr},
    {&InputController::ok_tutorial_horn, false,
     [](InputController&, MainGameplay& m) {
         CloseEveryPanel(m);
         // Hidden by its own call in addition to CloseEveryPanel, and optional like the other
         // panels.
         if (m.Panel_Tutorial_Horn) {
             m.Panel_Tutorial_Horn->Hide(true);
         }
         Time::SetTimeScale(1.0f);
     },
     nullptr},
    {&InputController::slider, false, [](InputController&, MainGameplay&) { InputController::sliderPressed = true; },
     [](InputController&, MainGameplay& m) {
         // Runs while sliderPressed is still true, so code reached from here that asks
         // CheckSomethingPressed sees the slider as held.
         m.PowerSlider();
         InputController::sliderPressed = false;
     }},
    {&InputController::dirchanger, true,
     [](InputController&, MainGameplay& m) {
         // The direction changes on the press; the release only clears the flag.
         m.ChangeDirection();
         InputController::dirchangerPressed = true;
     },
     [](InputController&, MainGameplay&) { InputController::dirchangerPressed = false; }},
    {&InputController::minimap_zoom, false,
     [](InputController&, MainGameplay& m) {
         if (m.minimap) {
             m.minimap->ChangeZoom();
         }
     },
     nullptr},
    {&InputController::lights, true, [](InputController&, MainGameplay& m) { m.HeadlightsPhase(); }, nullptr},
    {&InputController::share_facebook_reward, false,
     [](InputController&, MainGameplay& m) {
         // Returns no result, so the reward below is paid on every press and does not wait for a
         // share to succeed.
         PluginsWrapper::ShareFB();
         AddSharingReward(m);
     },
     nullptr},
    {&InputController::share_google_reward, false,
     [](InputController&, MainGameplay& m) {
         PluginsWrapper::ShareGoogle();
         AddSharingReward(m);
     },
     nullptr},
    {&InputController::share_facebook, false,
     [](InputController&, MainGameplay& m) {
         // The variant without a reward: no coins, just the offline message.
         PluginsWrapper::ShareFB();
         m.Toast("hud_offline", 2);
     },
     nullptr},
    {&InputController::share_google, false,
     [](InputController&, MainGameplay& m) {
         PluginsWrapper::ShareGoogle();
         m.Toast("hud_offline", 2);
     },
     nullptr},
    {&InputController::resque, false,
     [](InputController&, MainGameplay& m) {
         // Resume follows the rescue call, so the game is running again when the button has done
         // its work.
         m.Resque2();
         m.Resume(true);
     },
     nullptr},
    {&InputController::save_game, true,
     [](InputController&, MainGameplay& m) {
         m.SaveGame();
         m.Toast("hud_saved", 1);
     },
     nullptr},
    {&InputController::buy_coins0, false,
     [](InputController&, MainGameplay&) {
         // "GiftCoins" is the text under which GetInvokeTable registers the method of that name.
         // The reward is found by text, so a rename must change both places; the compiler will not
         // notice a mismatch.
         AdService::Current().ShowRewardedVideo("CoinsAds", "Btn_PauseMenu", "GiftCoins");
     },
     nullptr},
    {&InputController::share_fb_to_unlock, false,
     [](InputController&, MainGameplay& m) {
         if (PauseMenu* menu = Garage(m)) {
             menu->ShareToUnlock();
         }
     },
     nullptr},
    {&InputController::get_reward_with_video, false,
     [](InputController&, MainGameplay& m) {
         if (PauseMenu* menu = Garage(m)) {
             menu->GetRewardWithVideo();
         }
     },
     nullptr},
    {&InputController::get_reward_double_coin_with_video, false,
     [](InputController&, MainGameplay& m) { m.GetRewardDoubleCoinWithVideo(); }, nullptr},
    {&InputController::radio_panel, true,
     [](InputController&, MainGameplay& m) {
         if (m.Panel_RadioStation) {
             m.Panel_RadioStation->Show(true);
         }
     },
     nullptr},
    {&InputController::radio_on, false,
     [](InputController&, MainGameplay& m) {
         // Guarded by the current state, so a second press on the same button does nothing;
         // radio_off has the opposite guard.
         if (!m.RadioOn) {
             m.RadioSwitchOn();
         }
     },
     nullptr},
    {&InputController::radio_off, false,
     [](InputController&, MainGameplay& m) {
         if (m.RadioOn) {
             m.RadioSwitchOff();
         }
     },
     nullptr},
    {&InputController::radio_1, false, [](InputController&, MainGameplay& m) { TuneRadio(m, 0); }, nullptr},
    {&InputController::radio_2, false, [](InputController&, MainGameplay& m) { TuneRadio(m, 1); }, nullptr},
    {&InputController::radio_3, false, [](InputController&, MainGameplay& m) { TuneRadio(m, 2); }, nullptr},
    {&InputController::radio_4, false, [](InputController&, MainGameplay& m) { TuneRadio(m, 3); }, nullptr},
    {&InputController::radio_5, false, [](InputController&, MainGameplay& m) { TuneRadio(m, 4); }, nullptr},
    {&InputController::radio_6, false, [](InputController&, MainGameplay& m) { TuneRadio(m, 5); }, nullptr},
    {&InputController::radio_close, false, [](InputController&, MainGameplay& m) { m.ShowGameplayDash(); }, nullptr},
};

} // namespace

// Handles one edge of a press, with isDown true for the press and false for the release. At most
// one row acts; a control with no flag set falls through the loop and does nothing.
void InputController::OnPress(bool isDown) {
    for (const Row& row : kRows) {
        if (!(this->*row.flag)) {
            continue;
        }
        // Comes before the action is looked up, so a row without a release action still asks for
        // an ad on release: one tap on pause_ asks twice.
        if (row.ad) {
            AdService::Current().ShowNativeAd();
        }
        const Action action = isDown ? row.press : row.release;
        // Returns instead of trying later rows, because the first row with a set flag owns the
        // control. With pause_ and horn both set, a release ends here and StopHorn is not reached.
        if (action == nullptr) {
            return;
        }
        // Looked up only when there is something to run, so an edge without an action gives no
        // warning even without a session.
        MainGameplay* session = main.Get();
        if (session == nullptr) {
            Log::Warning("InputController on \"{}\": no session", gameObject().Name());
            return;
        }
        action(*this, *session);
        return;
    }
}

// Covers these four flags only; restrictPressed is not counted as a control being held.
bool InputController::CheckSomethingPressed() {
    return sliderPressed || cameraPressed || lights_switchPressed || dirchangerPressed;
}

// Clears the same four flags, so CheckSomethingPressed is false straight afterwards. No release
// action runs: a slider reset here does not call PowerSlider.
void InputController::RestartPressed() {
    sliderPressed = false;
    cameraPressed = false;
    lights_switchPressed = false;
    dirchangerPressed = false;
}

// Pays 100 coins when called by name. The total is stored before the session is looked up, so the
// coins count even without one; only the display on screen needs it.
void InputController::GiftCoins() {
    constexpr int kGift = 100;
    Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), kGift));
    if (MainGameplay* session = main.Get()) {
        session->ShowCoinsReward(kGift);
    }
}

// Built on the first call and shared by all instances, so the returned pointer stays valid after
// this control is gone.
const InvokeTable* InputController::GetInvokeTable() const {
    static const InvokeTable table = InvokeTable::Of<InputController>({{"GiftCoins", &InputController::GiftCoins}});
    return &table;
}

} // namespace rh
