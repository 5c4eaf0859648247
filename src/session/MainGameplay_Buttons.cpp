#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "services/PluginsWrapper.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"

#include <chrono>

namespace rh {

void MainGameplay::GetRewardDoubleCoinWithVideo() {
    const Job* job = current_job.Get();
    // The button is offered once per delivery; once it is hidden a second press pays nothing.
    if (job == nullptr || (VideoRewardButton && !VideoRewardButton->activeSelf())) {
        return;
    }
    PluginsWrapper::ShowRewardedAdUnity();
    Level::SetVideoRewardDone(1);
    Level::SetVideoRewardInstant(std::chrono::system_clock::now());
    Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), job->reward));
    if (Label* label = stats_coins.Get()) {
        label->SetText(std::to_string(job->reward * 2));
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
}

} // namespace rh
