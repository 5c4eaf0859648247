#include "cameras/CameraControl.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/weather/WeatherSystem.h"
#include "session/MainGameplay.h"
#include "session/PauseMenu.h"
#include "store/Level.h"
#include "store/SaturatingAdd.h"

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
            camera->SetEnabled(false);
        }
        control->gameObject().SetActive(false);
    }
    RefreshUICamera();
}

void MainGameplay::GiveReward() {
    Level::SetTotalCoins(SaturatingAdd(Level::GetTotalCoins(), 2000));
}

} // namespace rh
