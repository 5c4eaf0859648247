/*
 * Refreshes the dashboard's switch lamps, headlight caption, rev figure and direction colour once
 * a frame from the gameplay session. LateUpdate keeps no state of its own: it reads the session
 * through `main`, does nothing while there is none, and passes each lamp to Light, which ignores a
 * lamp that was not set. AddLamp makes the lamps beforehand, at the scene's building.
 */
#include "content/rig/HudToggles.h"

#include "content/rig/HudLayout.h"
#include "content/rig/HudStyle.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Sprite.h"
#include "session/MainGameplay.h"
#include "train/TrainController.h"

#include <cmath>
#include <string>

namespace rh::hud {

namespace {

const Color kLampOff{0.12f, 0.13f, 0.15f, 1.0f};
const Color kLampOn{1.0f, 0.86f, 0.25f, 1.0f};
const Color kLampFull{1.0f, 1.0f, 0.85f, 1.0f};
const Color kDirectionForward = kButtonGood;
const Color kDirectionReverse = kButtonAccent;

void Light(const Ref<Sprite>& lamp, const Color& colour) {
    if (lamp) {
        lamp->color = colour;
    }
}

bool Sounding(const Ref<AudioSource>& source) {
    return source && source->isPlaying();
}

} // namespace

// The corner is measured from the button's middle: on an 84 by 84 button it is (29, 29), so the 20
// wide rim ends 3 short of both edges. The lamp is a child of the rim and moves with it.
Sprite* HudToggles::AddLamp(Button& button) {
    const Vector2 corner(button.width * 0.5f - 13.0f, button.height * 0.5f - 13.0f);
    // A dark rim keeps the lamp visible on any button colour.
    Sprite& rim = AddBox(button.gameObject(), "hud_lamp_rim", corner, {20.0f, 20.0f}, Color(0.0f, 0.0f, 0.0f, 0.8f));
    return &AddBox(rim.gameObject(), "hud_lamp", {0.0f, 0.0f}, {14.0f, 14.0f}, kLampOff);
}

void HudToggles::LateUpdate() {
    const MainGameplay* session = main.Get();
    if (session == nullptr) {
        return;
    }
    const int phase = session->headlights_phase;
    Light(lights_lamp, phase == 0 ? kLampOff : (phase == 1 ? kLampOn : kLampFull));
    if (Label* state = lights_state.Get()) {
        const char* key = phase == 0 ? "hud_off" : "hud_on";
        // The key is set only when it changes, not on every frame.
        if (state->key() != key) {
            state->SetKey(key);
        }
    }
    Light(horn_lamp, Sounding(session->sound_train_horn1) ? kLampOn : kLampOff);
    Light(bell_lamp, Sounding(session->sound_train_horn2) ? kLampOn : kLampOff);
    if (rpm_gauge && rpm_value) {
        // Rounded to the nearest whole percent: a fill of 0.724 gives "72%".
        const int percent = static_cast<int>(std::lround(rpm_gauge->fillAmount() * 100.0f));
        std::string figure = std::to_string(percent) + "%";
        if (rpm_value->text() != figure) {
            rpm_value->SetText(std::move(figure));
        }
    }
    if (Button* button = direction.Get(); button != nullptr && session->train) {
        // Only a negative direction counts as reverse; zero shows as forward.
        button->color = session->train->direction < 0.0f ? kDirectionReverse : kDirectionForward;
    }
}

} // namespace rh::hud
