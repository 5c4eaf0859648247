/*
 * Prepares the session when its scene loads, and passes the player's route choices on to the
 * current junction. Awake sets the opening state and starts the Init sequence. The route methods
 * share current_chooseway and current_closeway; while these are null, a choice reaches no track.
 * Opening a choice panel stops the game clock, and closing it or picking a side sets the clock
 * running again.
 */
#include "session/MainGameplay.h"

#include "frontend/FlyPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "store/Level.h"

namespace rh {

void MainGameplay::Awake() {
    paused = false;
    // The first late step puts the power slider to neutral.
    get_to_init_slider = true;
    if (unit_txt) {
        unit_txt->SetText(Level::GetSpeedMetrics() != 0 ? "MPH" : "KM/H");
    }
    if (cam_slider) {
        cam_slider->gameObject().SetActive(false);
    }
    // The screen stays black until the start-up fade half a second in.
    if (load_transition) {
        load_transition->gameObject().SetActive(true);
    }
    // Started last, so that Init finds the black screen up and the camera slider already hidden.
    StartSequence(Init());
}

void MainGameplay::Start() {
    if (!tutorialArrowTemplate.empty()) {
        tutorialArrow = Templates::Instantiate(tutorialArrowTemplate);
    }
}

const InvokeTable* MainGameplay::GetInvokeTable() const {
    // Built at the first call and shared from then on, as it holds only names and member pointers.
    // The names are a contract: the double-coin video is given "PayDoubleReward" as the method to
    // call, so a rename has to change both places.
    static const InvokeTable table = InvokeTable::Of<MainGameplay>({
        {"AudioFinished", &MainGameplay::AudioFinished},
        {"GiveReward", &MainGameplay::GiveReward},
        {"PayDoubleReward", &MainGameplay::PayDoubleReward},
        {"SaveGame", &MainGameplay::SaveGame},
        {"Resque2", &MainGameplay::Resque2},
        {"ResetPower", &MainGameplay::ResetPower},
        {"PowerSlider", &MainGameplay::PowerSlider},
        {"Accelerate", &MainGameplay::Accelerate},
        {"Braking", &MainGameplay::Braking},
        {"Idle", &MainGameplay::Idle},
        {"ChangeDirection", &MainGameplay::ChangeDirection},
        {"HeadlightsPhase", &MainGameplay::HeadlightsPhase},
        {"UpdateCameraSlider", &MainGameplay::UpdateCameraSlider},
        {"ShowStats", &MainGameplay::ShowStats},
    });
    return &table;
}

void MainGameplay::ChoosePath(bool on) {
    if (!Panel_Choose) {
        // Without a panel the clock is left alone too: a freeze would leave the player no button
        // to end it.
        return;
    }
    if (on) {
        Time::SetTimeScale(0.0f);
        Panel_Choose->Show(false);
    } else {
        Panel_Choose->Hide(false);
        Time::SetTimeScale(1.0f);
    }
}

void MainGameplay::ChooseReversePath(bool on) {
    if (!Panel_ChooseReverse) {
        return;
    }
    if (on) {
        Time::SetTimeScale(0.0f);
        Panel_ChooseReverse->Show(false);
    } else {
        Panel_ChooseReverse->Hide(false);
        Time::SetTimeScale(1.0f);
    }
}

void MainGameplay::LeftSide() {
    if (current_chooseway) {
        // The junction gets its answer while a choice panel still holds the clock, before the
        // train can roll on.
        current_chooseway->LeftWay();
    }
    // Either panel may have asked the question, forward or reverse, so both are hidden.
    if (Panel_Choose) {
        Panel_Choose->Hide(false);
    }
    if (Panel_ChooseReverse) {
        Panel_ChooseReverse->Hide(false);
    }
    Time::SetTimeScale(1.0f);
}

void MainGameplay::RightSide() {
    if (current_chooseway) {
        current_chooseway->RightWay();
    }
    if (Panel_Choose) {
        Panel_Choose->Hide(false);
    }
    if (Panel_ChooseReverse) {
        Panel_ChooseReverse->Hide(false);
    }
    Time::SetTimeScale(1.0f);
}

void MainGameplay::CloseLeftSide() {
    if (current_closeway) {
        current_closeway->CloseLeftWay();
    }
}

void MainGameplay::CloseRightSide() {
    if (current_closeway) {
        current_closeway->CloseRightWay();
    }
}

void MainGameplay::CloseChooseWay() {
    if (current_closeway) {
        current_closeway->CloseChooseWay();
    }
}

void MainGameplay::ActivateChooseWay() {
    if (current_closeway) {
        current_closeway->ActivateChooseWay();
    }
}

} // namespace rh
