#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

#include <cstdint>

namespace rh {

class AchievementsWrapper;
class MainGameplay;

/// The pause panel's garage: steps through the showroom locomotives, buys or selects one and swaps it onto the
/// track five seconds of real time later (the garage runs frozen); also the money labels, the XP achievements
/// and the three-hourly video reward button.
class PauseMenu : public Component {
public:
    /// What the garage's video pays.
    static constexpr int kRewardVideoCoins = 2000;

    /// Showroom index 0 to 13 of the locomotive on display.
    std::int32_t currVehicle = 0;
    Ref<MainGameplay> main;
    bool selected_vehicle = false;
    /// Real time of the last purchase or selection.
    float last_update_selectvehicle = 0.0f;
    Ref<ProgressBar> power;
    Ref<ProgressBar> weight;
    Ref<ProgressBar> speed;
    Ref<Label> train_price;
    Ref<Label> train_xp;
    Ref<GameObject> xp_field;
    Ref<GameObject> coins_field;
    Ref<GameObject> btn_select;
    Ref<GameObject> btn_purchase;
    Ref<GameObject> btn_purchase_disabled;
    Ref<GameObject> btn_share_unlock;
    Ref<GameObject> not_enough_coins;
    Ref<GameObject> coming_soon;
    Ref<GameObject> reward_video_button;
    Ref<GameObject> container_login_fb;
    /// Where the XP achievements are unlocked.
    Ref<AchievementsWrapper> achievement_wrapper;

    void Start() override;
    void LateUpdate() override;

    void ChangeTrain(bool next);
    void SelectTrain();
    void BuyTrain();
    void ShareToUnlock();
    /// Asks for the garage's video; the session's `GiveReward` pays it once watched.
    void GetRewardWithVideo();
    void RefreshMoney();
    void RefreshRewardButton();
    void ChangeInfo();
    void ChangePrice();
    void MoveTrainToStart();
};

} // namespace rh
