/*
 * Switches the game between driving, pause and main menu, and fades widgets in and out. Pause
 * saves, hands hearing to the UI listener, stops the world's sounds and freezes time; Resume
 * reverses this and also restores what the garage changed, so it serves as the way out of both.
 * Panel changes go through HideOtherPanelsThan and ShowGameplayDash. The fades are sequences that
 * advance once per frame and look up their widget again after each wait.
 */
#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "platform/weather/WeatherSystem.h"
#include "session/MainGameplay.h"
#include "store/Level.h"

#include <algorithm>
#include <array>

namespace rh {

namespace {

// Switches the whole object that owns the component, not just the component, and ignores null so
// callers can pass an unset reference's pointer directly.
void SetObjectActive(Component* component, bool active) {
    if (component != nullptr) {
        component->gameObject().SetActive(active);
    }
}

void ShowPanel(FlyPanel* panel, bool animated) {
    if (panel != nullptr) {
        panel->Show(animated);
    }
}

void HidePanel(FlyPanel* panel, bool animated) {
    if (panel != nullptr) {
        panel->Hide(animated);
    }
}

bool IsShown(const Ref<FlyPanel>& panel) {
    return panel && panel->active;
}

Camera* MinimapTopCamera(const Ref<Minimap>& minimap) {
    return minimap ? minimap->unused_top_isometric_camera.Get() : nullptr;
}

Camera* MainCameraComponent(const Ref<CameraControl>& main_camera) {
    return main_camera ? main_camera->gameObject().GetComponent<Camera>() : nullptr;
}

// Null is an ordinary result: Resume destroys this listener and Train_Garage adds another when it
// needs one.
AudioListener* GarageListener(const Ref<Camera>& garage_cam) {
    return garage_cam ? garage_cam->gameObject().GetComponent<AudioListener>() : nullptr;
}

} // namespace

// Hides the listed panels that are active, except the given one, then shows that one; null hides
// them all. Panel_Choose and Panel_ChooseReverse are not in the list, so a pending route choice
// survives and Resume can still find it.
void MainGameplay::HideOtherPanelsThan(FlyPanel* current_panel) {
    // The pause panel is listed twice, as the game always had it; the second visit finds it hidden.
    const std::array<FlyPanel*, 17> panels = {Panel_Pause.Get(),      Panel_StationJobs.Get(), Panel_StationPoint.Get(),
                                              Panel_Tutorial_0.Get(), Panel_Tutorial_1.Get(),  Panel_Tutorial_2.Get(),
                                              Panel_Pause.Get(),      Panel_Bottom.Get(),      Panel_Left.Get(),
                                              Panel_Left_Doors.Get(), Panel_Right.Get(),       Panel_Top_Left.Get(),
                                              Panel_Top_Right.Get(),  Panel_Garage.Get(),      Panel_Stats.Get(),
                                              Panel_FinishJob.Get(),  Panel_RadioStation.Get()};
    const std::array<FlyPanel*, 3> tutorials = {Panel_Tutorial_0.Get(), Panel_Tutorial_1.Get(), Panel_Tutorial_2.Get()};
    for (FlyPanel* panel : panels) {
        if (panel == nullptr || !panel->active || panel == current_panel) {
            continue;
        }
        // Tutorial panels are hidden with the flag ShowPanel and HidePanel call animated, and the
        // transition widget is switched off with them; the others go without it.
        const bool tutorial = std::find(tutorials.begin(), tutorials.end(), panel) != tutorials.end();
        if (tutorial) {
            SetObjectActive(load_transition.Get(), false);
            panel->Hide(true);
        } else {
            panel->Hide(false);
        }
    }
    ShowPanel(current_panel, false);
}

void MainGameplay::ShowGameplayDash() {
    HidePanel(Panel_Pause.Get(), false);
    ShowPanel(Panel_Bottom.Get(), false);
    ShowPanel(Panel_Top_Left.Get(), false);
    ShowPanel(Panel_Top_Right.Get(), false);
    ShowPanel(Panel_Right.Get(), false);
    ShowPanel(Panel_Left.Get(), false);
    HidePanel(Panel_Left_Doors.Get(), false);
    HidePanel(Panel_FinishJob.Get(), false);
    HidePanel(Panel_RadioStation.Get(), false);
}

void MainGameplay::Pause(bool on) {
    // Saved first, before the flag, panels and time scale change.
    SaveGame();
    paused = on;
    if (AudioListener* listener = ui_listener.Get()) {
        listener->SetEnabled(true);
    }
    if (AudioListener* listener = GarageListener(GarageCam)) {
        listener->SetEnabled(false);
    }
    if (AudioSource* bridge = sound_loop_bridge.Get(); bridge != nullptr && bridge->isPlaying()) {
        bridge->Pause();
    }
    if (AudioListener* listener = main_camera_listener.Get()) {
        listener->SetEnabled(false);
    }
    // The pause panel and the job list may be open together.
    const bool jobs_shown = IsShown(Panel_StationJobs);
    HideOtherPanelsThan(Panel_Pause.Get());
    if (jobs_shown) {
        ShowPanel(Panel_StationJobs.Get(), true);
    }
    SetObjectActive(MinimapTopCamera(minimap), true);
    // The check keeps a repeated pause from starting the music again.
    if (AudioSource* music = pause_music.Get(); music != nullptr && !music->isPlaying()) {
        music->Play();
    }
    if (AudioSource* track = currentTrack.Get(); track != nullptr && track->isPlaying()) {
        track->Pause();
    }
    Time::SetTimeScale(0.0f);
}

// Leaves the pause or the garage. The flag is stored inverted, so Resume(true) clears paused. Time
// starts running early on, and the open-panel checks at the end may freeze it again, so they have
// to stay last.
void MainGameplay::Resume(bool on) {
    paused = !on;
    if (AudioListener* listener = main_camera_listener.Get()) {
        listener->SetEnabled(true);
    }
    if (AudioListener* listener = ui_listener.Get()) {
        listener->SetEnabled(false);
    }
    if (AudioSource* music = pause_music.Get()) {
        music->Stop();
    }
    Time::SetTimeScale(1.0f);
    if (AudioSource* track = currentTrack.Get(); track != nullptr && !track->isPlaying()) {
        // Pairs with the Pause call on the same source, so the track goes on where it stopped
        // instead of starting over.
        track->UnPause();
    }
    if (AudioSource* bridge = sound_loop_bridge.Get(); bridge != nullptr && !bridge->isPlaying()) {
        bridge->UnPause();
    }
    // Hides the pause panel but does not touch the job list, so the check on Panel_StationJobs
    // below still sees whether it is open.
    ShowGameplayDash();
    SetObjectActive(MinimapTopCamera(minimap), false);
    if (GarageLight) {
        GarageLight->SetActive(false);
    }
    SetObjectActive(sun_light.Get(), true);
    SetObjectActive(weather.Get(), true);
    UiRoot::SetSelectedObject(nullptr);
    // Destroyed and not just disabled; the destruction may only take effect later, which
    // Train_Garage allows for by testing IsDestroyPending.
    Destroy(GarageListener(GarageCam));
    if (Camera* garage = GarageCam.Get()) {
        garage->SetEnabled(false);
    }
    if (Camera* camera = MainCameraComponent(main_camera)) {
        camera->SetEnabled(true);
    }
    SetObjectActive(main_camera.Get(), true);
    // The job list and a pending route choice outlive the pause and keep the game frozen.
    if (IsShown(Panel_StationJobs)) {
        HideOtherPanelsThan(Panel_StationJobs.Get());
        // Shown again because the line before has just hidden it with the rest of the dashboard.
        ShowPanel(Panel_Top_Left.Get(), false);
        Time::SetTimeScale(0.0f);
    }
    if (IsShown(Panel_Choose)) {
        // At most one choice is reopened; Panel_Choose wins if both panels are active.
        ChoosePath(true);
    } else if (IsShown(Panel_ChooseReverse)) {
        ChooseReversePath(true);
    }
}

// Switches the camera off and on again, so it ends up enabled even if it was disabled before.
// Train_Garage calls this after changing the other cameras.
void MainGameplay::RefreshUICamera() {
    if (Camera* camera = ui_camera.Get()) {
        camera->SetEnabled(false);
        camera->SetEnabled(true);
    }
}

void MainGameplay::MainMenu() {
    Level::SetFirstTimeTutorial(1);
    // The widget has to be active before the sequence below starts fading it in.
    SetObjectActive(load_transition.Get(), true);
    SetObjectActive(MinimapTopCamera(minimap), false);
    StartSequence(LoadMainMenu(load_transition, 1.0f));
}

Sequence MainGameplay::LoadMainMenu(Ref<Widget> w, float durationInSeconds) {
    // A fixed step per frame, not the frame time: the fade starts from the frozen pause panel.
    float t = 0.0f;
    // With a duration of 1 and a step of 0.05 this takes about 20 frames, however long each frame
    // lasts.
    while (t < durationInSeconds) {
        if (Widget* widget = w.Get()) {
            widget->SetAlpha(Mathf::Lerp(0.0f, 1.0f, t / durationInSeconds));
        }
        t += 0.05f;
        co_await NextFrame();
    }
    if (Widget* widget = w.Get()) {
        // The last step inside the loop stays just short of full, at about 0.95, so the end value
        // is set here.
        widget->SetAlpha(1.0f);
    }
    Level::loadGame = 0;
    SceneManager::LoadScene("LoadGameplay");
}

// Ends by switching the widget's object off, whereas FadeOuter2 leaves it active and merely
// transparent.
Sequence MainGameplay::FadeOuter(Ref<Widget> w, float durationInSeconds) {
    return FadeToTransparent(w, durationInSeconds, true);
}

Sequence MainGameplay::FadeOuter2(Ref<Widget> w, float durationInSeconds) {
    return FadeToTransparent(w, durationInSeconds, false);
}

// Shared body of both fade-outs. The reference is taken by value, so the sequence keeps its own
// copy while suspended. A duration of zero or less skips the loop and makes the widget transparent
// at once.
Sequence MainGameplay::FadeToTransparent(Ref<Widget> w, float durationInSeconds, bool deactivate) {
    const float start_alpha = w ? w->alpha() : 0.0f;
    float t = 0.0f;
    while (t < durationInSeconds) {
        if (Widget* widget = w.Get()) {
            // Fades from the alpha found at the start, so a half-faded widget does not jump: from
            // 0.6 over 2 seconds, it stands at 0.3 after 1 second.
            widget->SetAlpha(Mathf::Lerp(start_alpha, 0.0f, t / durationInSeconds));
        }
        t += Time::deltaTime();
        co_await NextFrame();
    }
    if (Widget* widget = w.Get()) {
        widget->SetAlpha(0.0f);
        if (deactivate) {
            widget->gameObject().SetActive(false);
        }
    }
}

// Starts from zero whatever the present alpha, and does not activate the widget's object; the
// caller has to do that.
Sequence MainGameplay::FadeIn(Ref<Widget> w, float durationInSeconds) {
    float t = 0.0f;
    while (t < durationInSeconds) {
        if (Widget* widget = w.Get()) {
            widget->SetAlpha(Mathf::Lerp(0.0f, 1.0f, t / durationInSeconds));
        }
        t += Time::deltaTime();
        co_await NextFrame();
    }
    if (Widget* widget = w.Get()) {
        widget->SetAlpha(1.0f);
    }
}

} // namespace rh
