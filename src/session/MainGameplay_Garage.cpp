#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/store/PreferencesStore.h"
#include "platform/weather/WeatherSystem.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"

#include <chrono>

namespace rh {

void MainGameplay::Train_Garage() {
    Time::SetTimeScale(0.0f);
    HideOtherPanelsThan(Panel_Garage.Get());
    // Stepping forward and back rebuilds the showroom at the same index with fresh figures and prices.
    if (PauseMenu* menu = pause_menu.Get()) {
        menu->ChangeTrain(true);
        menu->ChangeTrain(false);
    }
    if (minimap) {
        if (Camera* top = minimap->unused_top_isometric_camera.Get()) {
            top->gameObject().SetActive(false);
        }
    }
    if (AudioListener* listener = ui_listener.Get()) {
        // Pause turns this listener on; it goes off before the garage one is enabled, so the two
        // do not listen together.
        listener->SetEnabled(false);
    }
    if (Camera* garage = GarageCam.Get()) {
        GameObject& garage_object = garage->gameObject();
        AudioListener* listener = garage_object.GetComponent<AudioListener>();
        // A listener that the last resume let go may still be waiting for the end of the frame.
        if (listener == nullptr || listener->IsDestroyPending()) {
            listener = &garage_object.AddComponent<AudioListener>();
        }
        listener->SetEnabled(true);
        garage->SetEnabled(true);
    }
    if (GarageLight) {
        GarageLight->SetActive(true);
    }
    if (Light* sun = sun_light.Get()) {
        sun->gameObject().SetActive(false);
    }
    if (WeatherSystem* sky = weather.Get()) {
        sky->gameObject().SetActive(false);
    }
    if (CameraControl* control = main_camera.Get()) {
        if (Camera* camera = control->gameObject().GetComponent<Camera>()) {
            // Component and object are switched off separately, and Resume turns both back on;
            // keep the two sides matched.
            camera->SetEnabled(false);
        }
        control->gameObject().SetActive(false);
    }
    RefreshUICamera();
}

void MainGameplay::GiveReward() {
    PauseMenu* menu = pause_menu.Get();
    if (menu != nullptr) {
        // Lets a lock older than three hours go first.
        menu->RefreshRewardButton();
    }
    // A second delivery for the same video finds the reward taken and pays nothing.
    if (Level::GetVideoRewardDone() == 1) {
        return;
    }
    {
        StoreTransaction transaction(Preferences::Current());
        Level::SetVideoRewardDone(1);
        Level::SetVideoRewardInstant(std::chrono::system_clock::now());
        Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), PauseMenu::kRewardVideoCoins));
    }
    if (menu != nullptr) {
        menu->RefreshRewardButton();
    }
    ShowCoinsReward(PauseMenu::kRewardVideoCoins);
}

} // namespace rh
