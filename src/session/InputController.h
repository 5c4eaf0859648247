#pragma once

#include "cameras/HeldControls.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiPressHandler.h"

namespace rh {

class AchievementsWrapper;
class MainGameplay;
class PluginsWrapper;
class UIJob;

/// Every on-screen control of the gameplay scene. One of its flags, set in the scene, says which control it is;
/// a press or release runs the session operation of the first flag set. The static held flags tell the touch
/// cameras which control a finger is on.
class InputController : public Component, public UiPressHandler {
public:
    Ref<MainGameplay> main;
    Ref<UIJob> ui_job;
    Ref<AchievementsWrapper> achievement_wrapper;
    Ref<GameObject> icon_plane;
    Ref<PluginsWrapper> plugins_wrapper;

    bool slider = false;
    bool dirchanger = false;
    bool pause_ = false;
    bool horn = false;
    bool bell = false;
    bool acceleration = false;
    bool brake = false;
    bool doors = false;
    bool detach = false;
    bool Camera_ = false;
    bool drive = false;
    bool rear = false;
    bool cancel = false;
    bool cancel_job = false;
    bool show_jobs = false;
    bool take_job = false;
    bool restrict_cam = false;
    bool lights = false;
    bool ok_tutorial = false;
    bool ok_tutorial_horn = false;
    bool trains_garage = false;
    bool changetrain_next = false;
    bool changetrain_prev = false;
    bool select_train = false;
    bool leaderboards = false;
    bool achievements = false;
    bool submit_scores = false;
    bool buy_train = false;
    bool pause_stats = false;
    bool minimap_zoom = false;
    bool ok_finish_job = false;
    bool resque = false;
    bool save_game = false;
    bool share_facebook_reward = false;
    bool share_google_reward = false;
    bool share_facebook = false;
    bool share_google = false;
    bool share_fb_to_unlock = false;
    bool get_reward_with_video = false;
    bool get_reward_double_coin_with_video = false;
    bool pause_btn_resume = false;
    bool pause_btn_restart = false;
    bool pause_btn_mainmenu = false;
    bool right_way = false;
    bool left_way = false;
    bool close_right_way = false;
    bool close_left_way = false;
    bool buy_coins0 = false;
    bool radio_panel = false;
    bool radio_on = false;
    bool radio_off = false;
    bool radio_1 = false;
    bool radio_2 = false;
    bool radio_3 = false;
    bool radio_4 = false;
    bool radio_5 = false;
    bool radio_6 = false;
    bool radio_close = false;

    // The held flags live below the session, where the touch cameras read them.
    static inline bool& sliderPressed = HeldControls::sliderPressed;
    static inline bool& cameraPressed = HeldControls::cameraPressed;
    static inline bool& lights_switchPressed = HeldControls::lights_switchPressed;
    static inline bool& dirchangerPressed = HeldControls::dirchangerPressed;
    static inline bool& restrictPressed = HeldControls::restrictPressed;
    static inline bool showPointOnce = false;

    void OnPress(bool isDown) override;

    static bool CheckSomethingPressed();
    static void RestartPressed();
    /// The free-coins video's reward, called by the ad service by the name "GiftCoins".
    void GiftCoins();

    const InvokeTable* GetInvokeTable() const override;
};

} // namespace rh
