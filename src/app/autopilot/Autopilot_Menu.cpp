#include "app/autopilot/Autopilot.h"
#include "app/autopilot/TouchHand.h"
#include "frontend/FlyPanel.h"
#include "frontend/MainMenu_Buttons.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputState.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRoot.h"
#include "session/MainGameplay.h"

#include <string_view>

namespace rh {

namespace {

// The finger that presses the menu's buttons: none of the gameplay controls has it.
constexpr std::int64_t kMenuFinger = (1 << 20) - 1;
// A tap that changed nothing (the menu still fading in) is tried again after this long.
constexpr double kMenuRetrySeconds = 1.0;

bool IsFrontEndScene(std::string_view name) {
    return name == "Intro" || name == "LoadGameplay" || name == "MainMenu";
}

// The menu's start button where a player sees it, or null.
const Button* ShownStartButton(Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) {
        for (MainMenu_Buttons* control : root->GetComponentsInChildren<MainMenu_Buttons>(true)) {
            const Button* button = control->gameObject().GetComponent<Button>();
            if (control->FlagName() == "start" && button != nullptr && button->IsShown()) {
                return button;
            }
        }
    }
    return nullptr;
}

} // namespace

// Between games the autopilot is a player at the front end: the boot and loading scenes ask nothing, and on the main
// menu a finger taps start. True while a front-end scene is up.
bool Autopilot::StepFrontEnd() {
    Scene* active = SceneManager::GetActiveScene();
    if (active == nullptr || !IsFrontEndScene(active->Name())) {
        return false;
    }
    if (active->Name() != "MainMenu" || clock_s_ - last_menu_tap_s_ < kMenuRetrySeconds) {
        return true;
    }
    const Button* start = ShownStartButton(*active);
    const std::optional<UiRect> rect = start != nullptr ? OnScreen(*start, true) : std::nullopt;
    if (!rect) {
        return true;
    }
    if (hand_ == nullptr) {
        hand_ = std::make_unique<TouchHand>(Engine::Current().Service<InputState>());
    }
    if (!hand_->Busy(kMenuFinger)) {
        Log::Info("Autopilot: starts a game from the main menu");
        hand_->Tap(kMenuFinger, rect->Center());
        last_menu_tap_s_ = clock_s_;
    }
    return true;
}

// After a finished job, with menu trips asked for, the autopilot leaves for the main menu through the pause panel
// once the finish panel has closed; the menu then starts the next game. True while it is on its way out.
bool Autopilot::StepMenuTrip() {
    if (!menu_trip_due_ || phase_ != Phase::ToJobPoint) {
        return false;
    }
    MainGameplay& main = *main_;
    doing_ = "leaving for the main menu";
    ReleaseSlider();
    if (main.Panel_Pause && main.Panel_Pause->active) {
        if (FreshAnswer(main.Panel_Pause) && Tap("pause_btn_mainmenu")) {
            Log::Info("Autopilot: leaves for the main menu");
            menu_trip_due_ = false;
        }
        return true;
    }
    if (clock_s_ - last_menu_tap_s_ >= kMenuRetrySeconds) {
        Tap("pause_");
        last_menu_tap_s_ = clock_s_;
    }
    return true;
}

bool Autopilot::Lost(std::int64_t frames) const {
    return frames_lost_ >= frames;
}

} // namespace rh
