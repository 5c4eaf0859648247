/*
 * Constant tables that tie a text name to a member of `InputController` or `MainGameplay`, so that
 * the build code can make the gameplay screen in loops instead of one block per object.
 * `BuildInterface` goes through `kPanels` first, because the rows of `kLabels`, `kIndicators` and
 * `kControls` name the panel whose content becomes their parent. Rows and panels are joined by
 * that text alone, so a panel name must be spelled here exactly as in `kPanels`. The members are
 * pointers to members: they hold no object, and the user supplies the `InputController` or
 * `MainGameplay` they apply to.
 */
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"

namespace rh::rig {

// Shared by the rig's build files; not for other code.

using Flag = bool InputController::*;
// One button of the screen. `BuildInterface` makes an object named "btn_" plus `flag` under the
// panel's content and sets `member` to true on that object's `InputController`. The row for "horn"
// thus gives "btn_horn" in Panel_Bottom with `horn` true and its other flags left as they were.
struct Control {
    // Not unique in the table: "left_way" stands in both branch panels, which gives two objects
    // named "btn_left_way". Code that needs one of them has to give the panel as well, as
    // `BuildRouteGuide` does.
    const char* flag;
    // The compiler checks that this is a bool of `InputController`, but nothing compares it with
    // the text in `flag`. When adding or copying a row, change both together.
    Flag member;
    /// The panel whose content holds the control; empty for the dashboard's own objects.
    const char* panel;
};

// Every on-screen control of the gameplay screen, on the panel the player finds it on.
inline const Control kControls[] = {
    {"dirchanger", &InputController::dirchanger, "Panel_Bottom"},
    {"pause_", &InputController::pause_, "Panel_Top_Right"},
    {"horn", &InputController::horn, "Panel_Bottom"},
    {"bell", &InputController::bell, "Panel_Bottom"},
    {"acceleration", &InputController::acceleration, "Panel_Right"},
    {"brake", &InputController::brake, "Panel_Right"},
    {"doors", &InputController::doors, "Panel_Left_Doors"},
    {"detach", &InputController::detach, "Panel_Left"},
    {"Camera_", &InputController::Camera_, "Panel_Top_Right"},
    {"drive", &InputController::drive, "Panel_Right"},
    {"rear", &InputController::rear, "Panel_Right"},
    {"cancel", &InputController::cancel, "Panel_StationPoint"},
    {"cancel_job", &InputController::cancel_job, "Panel_Pause"},
    {"show_jobs", &InputController::show_jobs, "Panel_StationPoint"},
    {"restrict_cam", &InputController::restrict_cam, "Panel_Top_Right"},
    {"lights", &InputController::lights, "Panel_Bottom"},
    {"ok_tutorial", &InputController::ok_tutorial, "Panel_Tutorial_0"},
    {"ok_tutorial", &InputController::ok_tutorial, "Panel_Tutorial_1"},
    {"ok_tutorial", &InputController::ok_tutorial, "Panel_Tutorial_2"},
    {"ok_tutorial_horn", &InputController::ok_tutorial_horn, "Panel_Tutorial_Horn"},
    {"trains_garage", &InputController::trains_garage, "Panel_Pause"},
    {"changetrain_next", &InputController::changetrain_next, "Panel_Garage"},
    {"changetrain_prev", &InputController::changetrain_prev, "Panel_Garage"},
    {"select_train", &InputController::select_train, "Panel_Garage"},
    {"leaderboards", &InputController::leaderboards, "Panel_Pause"},
    {"achievements", &InputController::achievements, "Panel_Pause"},
    {"submit_scores", &InputController::submit_scores, "Panel_Pause"},
    {"buy_train", &InputController::buy_train, "Panel_Garage"},
    {"pause_stats", &InputController::pause_stats, "Panel_Pause"},
    {"minimap_zoom", &InputController::minimap_zoom, "Panel_Top_Left"},
    {"ok_finish_job", &InputController::ok_finish_job, "Panel_FinishJob"},
    {"resque", &InputController::resque, "Panel_Pause"},
    {"save_game", &InputController::save_game, "Panel_Pause"},
    {"share_facebook_reward", &InputController::share_facebook_reward, "Panel_Garage"},
    {"share_google_reward", &InputController::share_google_reward, "Panel_Garage"},
    {"share_facebook", &InputController::share_facebook, "Panel_Stats"},
    {"share_google", &InputController::share_google, "Panel_Stats"},
    {"share_fb_to_unlock", &InputController::share_fb_to_unlock, "Panel_Garage"},
    {"get_reward_double_coin_with_video", &InputController::get_reward_double_coin_with_video, "Panel_FinishJob"},
    {"pause_btn_resume", &InputController::pause_btn_resume, "Panel_Pause"},
    {"pause_btn_restart", &InputController::pause_btn_restart, "Panel_Pause"},
    {"pause_btn_mainmenu", &InputController::pause_btn_mainmenu, "Panel_Pause"},
    {"right_way", &InputController::right_way, "Panel_Choose"},
    {"left_way", &InputController::left_way, "Panel_Choose"},
    {"right_way", &InputController::right_way, "Panel_ChooseReverse"},
    {"left_way", &InputController::left_way, "Panel_ChooseReverse"},
    {"close_right_way", &InputController::close_right_way, "Panel_Choose"},
    {"close_left_way", &InputController::close_left_way, "Panel_Choose"},
    {"buy_coins0", &InputController::buy_coins0, "Panel_Garage"},
    {"radio_panel", &InputController::radio_panel, "Panel_Top_Left"},
    {"radio_on", &InputController::radio_on, "Panel_RadioStation"},
    {"radio_off", &InputController::radio_off, "Panel_RadioStation"},
    {"radio_1", &InputController::radio_1, "Panel_RadioStation"},
    {"radio_2", &InputController::radio_2, "Panel_RadioStation"},
    {"radio_3", &InputController::radio_3, "Panel_RadioStation"},
    {"radio_4", &InputController::radio_4, "Panel_RadioStation"},
    {"radio_5", &InputController::radio_5, "Panel_RadioStation"},
    {"radio_6", &InputController::radio_6, "Panel_RadioStation"},
    {"radio_close", &InputController::radio_close, "Panel_RadioStation"},
    // Second copies where a panel needs the same action: back from the garage and from the statistics to the
    // pause menu (pausing again shows it alone), closing the job list, and the two videos on the pause menu (the
    // garage's video reward is offered there alone, in the holder the pause menu hides while it is taken).
    {"pause_", &InputController::pause_, "Panel_Garage"},
    {"pause_", &InputController::pause_, "Panel_Stats"},
    {"cancel", &InputController::cancel, "Panel_StationJobs"},
    {"buy_coins0", &InputController::buy_coins0, "Panel_Pause"},
    {"get_reward_with_video", &InputController::get_reward_with_video, "Panel_Pause"},
};

// The panels, and whether the dashboard shows them when the session starts.
struct PanelEntry {
    // Serves both as the name of the panel's object and as its key in `rig.panels`.
    const char* name;
    // Tells which reference of the session belongs to this panel; it is read or set through a
    // session object, as in `main.*entry.field`.
    Ref<FlyPanel> MainGameplay::*field;
    // Goes to both `FlyPanel::active` and the active state of the panel's content, so the two
    // agree from the start.
    bool shown;
};
// The row order is the order of creation and of `rig.panels`. Five rows start shown: the bottom,
// left, right, top left and top right panels. The door panel starts hidden although it belongs to
// the driving controls. A panel named in another table needs a row here, or its objects have no
// content to hang under.
inline const PanelEntry kPanels[] = {
    {"Panel_Pause", &MainGameplay::Panel_Pause, false},
    {"Panel_Choose", &MainGameplay::Panel_Choose, false},
    {"Panel_ChooseReverse", &MainGameplay::Panel_ChooseReverse, false},
    {"Panel_StationJobs", &MainGameplay::Panel_StationJobs, false},
    {"Panel_StationPoint", &MainGameplay::Panel_StationPoint, false},
    {"Panel_FinishJob", &MainGameplay::Panel_FinishJob, false},
    {"Panel_Tutorial_0", &MainGameplay::Panel_Tutorial_0, false},
    {"Panel_Tutorial_1", &MainGameplay::Panel_Tutorial_1, false},
    {"Panel_Tutorial_2", &MainGameplay::Panel_Tutorial_2, false},
    {"Panel_Tutorial_Horn", &MainGameplay::Panel_Tutorial_Horn, false},
    {"Panel_Bottom", &MainGameplay::Panel_Bottom, true},
    {"Panel_Left", &MainGameplay::Panel_Left, true},
    {"Panel_Left_Doors", &MainGameplay::Panel_Left_Doors, false},
    {"Panel_Right", &MainGameplay::Panel_Right, true},
    {"Panel_Top_Left", &MainGameplay::Panel_Top_Left, true},
    {"Panel_Top_Right", &MainGameplay::Panel_Top_Right, true},
    {"Panel_Garage", &MainGameplay::Panel_Garage, false},
    {"Panel_Stats", &MainGameplay::Panel_Stats, false},
    {"Panel_RadioStation", &MainGameplay::Panel_RadioStation, false},
};

// One text of the screen. `BuildInterface` makes a `Label` of 120 by 30 for each row and gives it
// no text, so a row only settles where the label hangs and which session field it is meant for.
struct LabelEntry {
    // Becomes the object's name unchanged, without a prefix such as the "btn_" of the buttons.
    const char* name;
    // Typed as a reference to a `Label`, so a session field of another kind does not compile here.
    Ref<Label> MainGameplay::*field;
    // Passed straight to `PanelContent`. An empty text has no special meaning here, unlike in
    // `IndicatorEntry`.
    const char* panel;
};
// Each name is used once and equals the name of its member, so a lookup by name is unambiguous
// within this table. Values seen on two panels have two rows: `total_coins` hangs in
// Panel_Top_Right and `coins_garage` in Panel_Garage, since a label is shown and hidden with its
// own panel.
inline const LabelEntry kLabels[] = {
    {"val_speed", &MainGameplay::val_speed, "Panel_Bottom"},
    {"unit_txt", &MainGameplay::unit_txt, "Panel_Bottom"},
    {"val_limit", &MainGameplay::val_limit, "Panel_Bottom"},
    {"destination_txt", &MainGameplay::destination_txt, "Panel_Top_Left"},
    {"destinationDistance_txt", &MainGameplay::destinationDistance_txt, "Panel_Top_Left"},
    {"time_txt", &MainGameplay::time_txt, "Panel_Top_Left"},
    {"xp_txt", &MainGameplay::xp_txt, "Panel_Top_Left"},
    {"total_coins", &MainGameplay::total_coins, "Panel_Top_Right"},
    {"total_xp", &MainGameplay::total_xp, "Panel_Top_Right"},
    {"coins_garage", &MainGameplay::coins_garage, "Panel_Garage"},
    {"xp_garage", &MainGameplay::xp_garage, "Panel_Garage"},
    {"total_jobs_stats", &MainGameplay::total_jobs_stats, "Panel_Stats"},
    {"total_distance_stats", &MainGameplay::total_distance_stats, "Panel_Stats"},
    {"total_distance_units", &MainGameplay::total_distance_units, "Panel_Stats"},
    {"total_time_stats", &MainGameplay::total_time_stats, "Panel_Stats"},
    {"stats_destination", &MainGameplay::stats_destination, "Panel_FinishJob"},
    {"stats_time", &MainGameplay::stats_time, "Panel_FinishJob"},
    {"stats_distance", &MainGameplay::stats_distance, "Panel_FinishJob"},
    {"stats_distance_units", &MainGameplay::stats_distance_units, "Panel_FinishJob"},
    {"stats_XP", &MainGameplay::stats_XP, "Panel_FinishJob"},
    {"stats_coins", &MainGameplay::stats_coins, "Panel_FinishJob"},
};

// An object that is switched on or off as a whole. The session refers to the `GameObject` itself
// and not to a widget on it, so hiding it takes everything below it along.
struct IndicatorEntry {
    const char* name;
    // Points at a plain object reference, whatever components the object gets; `BuildInterface`
    // adds a 60 by 60 widget.
    Ref<GameObject> MainGameplay::*field;
    // When empty, the object hangs directly under "UI" and no panel's content hides it.
    const char* panel;
    // The object's own state, which counts on screen only while its panel's content is shown too.
    // `VideoRewardButton` starts active, yet stays unseen at first because Panel_FinishJob starts
    // hidden.
    bool active;
};
// Several rows are alternatives that start in opposite states: `dir_forward` is active and
// `dir_back` is not, and `VideoRewardButton` is active while `VideoRewardButtonDisabled` is not.
// The four radio rows together show "off" as the chosen state. Change both rows of such a pair
// together, or the screen starts with both pictures or neither.
inline const IndicatorEntry kIndicators[] = {
    {"speed_warning", &MainGameplay::speed_warning, "Panel_Bottom", false},
    {"dir_forward", &MainGameplay::dir_forward, "Panel_Bottom", true},
    {"dir_back", &MainGameplay::dir_back, "Panel_Bottom", false},
    {"VideoRewardButton", &MainGameplay::VideoRewardButton, "Panel_FinishJob", true},
    {"VideoRewardButtonDisabled", &MainGameplay::VideoRewardButtonDisabled, "Panel_FinishJob", false},
    {"radioOn_enabled", &MainGameplay::radioOn_enabled, "Panel_RadioStation", false},
    {"radioOff_enabled", &MainGameplay::radioOff_enabled, "Panel_RadioStation", true},
    {"radioOn_disabled", &MainGameplay::radioOn_disabled, "Panel_RadioStation", true},
    {"radioOff_disabled", &MainGameplay::radioOff_disabled, "Panel_RadioStation", false},
    {"stopped_at_halta", &MainGameplay::stopped_at_halta, "", false},
    {"horn_used", &MainGameplay::horn_used, "", false},
};

// One sound of the session, with its length in seconds and whether it repeats.
struct SoundEntry {
    const char* name;
    Ref<AudioSource> MainGameplay::*field;
    float seconds;
    bool loop;
};
// The `loop` value decides what repeats, not the word in the name: `sound_loop_intersection` has
// false, while `sound_loop_highspeed`, `sound_loop_bridge` and `pause_music` have true.
inline const SoundEntry kSounds[] = {
    {"sound_loop_highspeed", &MainGameplay::sound_loop_highspeed, 4.0f, true},
    {"sound_loop_intersection", &MainGameplay::sound_loop_intersection, 2.0f, false},
    {"sound_loop_bridge", &MainGameplay::sound_loop_bridge, 4.0f, true},
    {"sound_train_horn1", &MainGameplay::sound_train_horn1, 3.0f, false},
    {"sound_train_horn2", &MainGameplay::sound_train_horn2, 3.0f, false},
    {"pause_music", &MainGameplay::pause_music, 20.0f, true},
};

// Matches the rows "radio_1" to "radio_6" of `kControls`. Those are written out one by one, so
// raising this number adds no button: a further station also needs its own flag in
// `InputController` and its own row.
inline constexpr int kRadioStations = 6;
inline constexpr int kStationAnnouncements = 3;

} // namespace rh::rig
