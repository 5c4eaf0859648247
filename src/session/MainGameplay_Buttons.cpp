#include "frontend/Popup.h"
#include "platform/core/GameObject.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "services/AdService.h"
#include "services/PluginsWrapper.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"

#include <chrono>

namespace rh {

namespace {

// The button is offered once per delivery; once it is hidden the reward has been taken.
bool DoubleRewardOffered(const MainGameplay& main) {
    return main.current_job && !(main.VideoRewardButton && !main.VideoRewardButton->activeSelf());
}

} // namespace

void MainGameplay::GetRewardDoubleCoinWithVideo() {
    if (!DoubleRewardOffered(*this)) {
        return;
    }
    PluginsWrapper::ShowRewardedAdUnity();
    AdService::Current().ShowRewardedVideo("DoubleCoins", gameObject().Name(), "PayDoubleReward");
}

void MainGameplay::PayDoubleReward() {
    if (!DoubleRewardOffered(*this)) {
        return;
    }
    const int reward = current_job->reward;
    {
        // The payment and the video lock are one unit.
        StoreTransaction transaction(Preferences::Current());
        Level::SetVideoRewardDone(1);
        Level::SetVideoRewardInstant(std::chrono::system_clock::now());
        Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), reward));
    }
    if (PauseMenu* menu = pause_menu.Get()) {
        menu->RefreshRewardButton();
    }
    if (VideoRewardButton) {
        VideoRewardButton->SetActive(false);
    }
    if (VideoRewardButtonDisabled) {
        VideoRewardButtonDisabled->SetActive(true);
    }
    ShowCoinsReward(reward);
    // After the money refresh, which shows the job's own reward there; a count still running ends on it too.
    finish_figures_.coins = SaturatingAdd(reward, reward);
    if (Label* label = stats_coins.Get()) {
        label->SetText(std::to_string(SaturatingAdd(reward, reward)));
    }
}

void MainGameplay::Toast(std::string_view key, int colour) {
    if (Popup* message = popup.Get()) {
        message->Go(Localization::Get(key), colour);
    }
}

void MainGameplay::ShowCoinsReward(int coins) {
    if (PauseMenu* menu = pause_menu.Get()) {
        menu->RefreshMoney();
    } else if (Label* label = total_coins.Get()) {
        label->SetText(std::to_string(Level::GetTotalCoins()));
    }
    if (Popup* message = popup.Get()) {
        message->Go("+" + std::to_string(coins) + " " + Localization::Get("hud_coins"), 1);
    }
}

} // namespace rh
