/*
 * Opens SDL game controllers and turns the events of one of them into engine input events. `pads_`
 * keeps the open pads in the order they were added, and the front one is the pad whose buttons and
 * axes get through; the rest stay open but silent. `held_` and `deflected_` mirror what the front
 * pad has pressed or off centre, so that its removal can be reported as releases. Both lists are
 * emptied together with that report, and the next pad in line starts from nothing held.
 */
#include "platform/input/SdlGamepads.h"

#include "platform/core/Log.h"
#include "platform/input/SdlKeyMap.h"
#include "platform/render/NativeEvent.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace rh {

SdlGamepads::~SdlGamepads() {
    Stop();
}

bool SdlGamepads::Start() {
    if (started_) {
        return true;
    }
    // SDL counts the starts of a subsystem, so the early return above keeps this object at one
    // start, matched by the one quit in `Stop`.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("Game controllers are not available: {}", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void SdlGamepads::Stop() {
    // Pads are closed while the subsystem still runs, since their handles belong to it. A second
    // call finds empty lists and `started_` false, so the destructor may follow an explicit
    // `Stop`.
    for (const Pad& pad : pads_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    }
    pads_.clear();
    held_.clear();
    deflected_.clear();
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started_ = false;
    }
}

void SdlGamepads::HandleEvent(const NativeEvent& native, std::vector<InputEvent>& out) {
    const SDL_Event& event = native.sdl;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // SDL gives `which` two meanings: a device index when a pad is added, an instance id when
        // it is removed.
        Add(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        Remove(event.cdevice.which, out);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (event.cbutton.which != ActiveInstance()) {
            return;
        }
        const std::optional<GamepadButton> button = sdl_key_map::FromControllerButton(event.cbutton.button);
        if (!button) {
            return;
        }
        // Erasing before adding keeps one entry per button even if a press is reported twice, so
        // `ReleaseAll` sends one release for it.
        std::erase(held_, *button);
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
            held_.push_back(*button);
            out.push_back(InputEvent::GamepadButtonDown(*button));
        } else {
            out.push_back(InputEvent::GamepadButtonUp(*button));
        }
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (event.caxis.which != ActiveInstance()) {
            return;
        }
        const std::optional<GamepadAxis> axis = sdl_key_map::FromControllerAxis(event.caxis.axis);
        if (!axis) {
            return;
        }
        const float value = sdl_key_map::AxisValue(*axis, event.caxis.value);
        std::erase(deflected_, *axis);
        // An axis back at exactly 0 needs no reset later, so it stays off the list.
        if (value != 0.0f) {
            deflected_.push_back(*axis);
        }
        out.push_back(InputEvent::GamepadAxisMoved(*axis, value));
        return;
    }
    default:
        return;
    }
}

void SdlGamepads::Add(int device_index) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    // A pad already open is skipped, because SDL counts opens and a second one would need a second
    // close. A negative id means the index no longer names a device.
    if (instance < 0 ||
        std::any_of(pads_.begin(), pads_.end(), [instance](const Pad& pad) { return pad.instance == instance; })) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        Log::Warning("Cannot open game controller {}: {}", device_index, SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Log::Info("Game controller connected: {}", name != nullptr ? name : "(unnamed)");
    pads_.push_back({controller, instance});
}

void SdlGamepads::Remove(std::int32_t instance, std::vector<InputEvent>& out) {
    const auto found =
        std::find_if(pads_.begin(), pads_.end(), [instance](const Pad& pad) { return pad.instance == instance; });
    if (found == pads_.end()) {
        return;
    }
    // Buttons and axes are recorded for the front pad alone, so losing another pad releases
    // nothing. This must come before the erase, which moves the next pad to the front.
    if (found == pads_.begin()) {
        ReleaseAll(out);
    }
    Log::Info("Game controller disconnected");
    SDL_GameControllerClose(static_cast<SDL_GameController*>(found->controller));
    pads_.erase(found);
}

void SdlGamepads::ReleaseAll(std::vector<InputEvent>& out) {
    for (GamepadButton button : held_) {
        out.push_back(InputEvent::GamepadButtonUp(button));
    }
    for (GamepadAxis axis : deflected_) {
        out.push_back(InputEvent::GamepadAxisMoved(axis, 0.0f));
    }
    held_.clear();
    deflected_.clear();
}

} // namespace rh
