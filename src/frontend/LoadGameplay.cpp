#include "frontend/LoadGameplay.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/SystemInfo.h"
#include "platform/ui/ProgressBar.h"
#include "store/Level.h"

#include <algorithm>

namespace rh {

namespace {

// The load reports nothing between its start and the end of its preparation (0.9), so the bar eases towards
// this share meanwhile and shows that the game is working.
constexpr float kEasedShare = 0.85f;
constexpr float kEaseRate = 1.5f; // per second

} // namespace

void LoadGameplay::Start() {
    // The scene before this one is gone by now; its memory goes back before the next one is built.
    SystemInfo::ReleaseFreeMemory();
    loading_game_ = Level::loadGame == 1;
    loading_ = SceneManager::LoadSceneAsync(loading_game_ ? "Gameplay" : "MainMenu");
}

void LoadGameplay::Update() {
    if (!loading_) {
        return;
    }
    if (loading_->failed()) {
        // The scene manager logged why; the menu is the way on, and a menu that cannot load leaves nothing to try.
        loading_ = loading_game_ ? SceneManager::LoadSceneAsync("MainMenu") : nullptr;
        loading_game_ = false;
        Log::Error("The {} could not be loaded", loading_ ? "game" : "main menu");
        return;
    }
    // Real time: the frozen pause the player left from must not stall the bar.
    shown_ += (kEasedShare - shown_) * std::min(1.0f, kEaseRate * Time::unscaledDeltaTime());
    const float value = std::max(shown_, loading_->progress());
    if (ProgressBar* bar = progress_bar.Get()) {
        bar->SetValue(value);
    }
}

} // namespace rh
