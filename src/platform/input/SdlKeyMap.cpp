/*
 * Translates SDL's key, mouse button and controller codes into the engine's enums and scales raw
 * axis readings. Keys are first tried against three runs of consecutive codes, where plain
 * arithmetic gives the answer, and then looked up in a table. Controller codes are found by their
 * position in an array, so those arrays must follow the order of the engine's enums. The tables
 * are constant and nothing else is kept, so the functions can be called in any order.
 */
#include "platform/input/SdlKeyMap.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>

namespace rh::sdl_key_map {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    KeyCode key;
};

// Several SDL codes may share one key, as Return and the keypad's Enter do. The search takes the
// first match, so a second row for the same SDL code would have no effect.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_KP_ENTER, KeyCode::Return},
    {SDLK_ESCAPE, KeyCode::Escape},
    // The phone's back key: menus close on Escape.
    {SDLK_AC_BACK, kBackKey},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_MINUS, KeyCode::Minus},
    {SDLK_KP_MINUS, KeyCode::Minus},
    {SDLK_EQUALS, KeyCode::Equals},
    {SDLK_COMMA, KeyCode::Comma},
    {SDLK_PERIOD, KeyCode::Period},
    {SDLK_SLASH, KeyCode::Slash},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LALT, KeyCode::LeftAlt},
    {SDLK_RALT, KeyCode::RightAlt},
};

// The position in this array is the GamepadButton value, so the rows must stay in the enum's
// order.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
// Catches a button added on one side only; it compares counts, so a changed order still compiles.
static_assert(std::size(kPadButtons) == static_cast<std::size_t>(GamepadButton::Count));

constexpr SDL_GameControllerAxis kPadAxes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
static_assert(std::size(kPadAxes) == static_cast<std::size_t>(GamepadAxis::Count));

} // namespace

KeyCode FromKeycode(std::int32_t sdl_keycode) {
    // Needs KeyCode's letters to be consecutive, as SDL's are: SDLK_c is 2 past SDLK_a and becomes
    // KeyCode::A + 2.
    if (sdl_keycode >= SDLK_a && sdl_keycode <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdl_keycode - SDLK_a));
    }
    if (sdl_keycode >= SDLK_0 && sdl_keycode <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdl_keycode - SDLK_0));
    }
    // F13 and up lie outside this run and have no row in the table, so they end as None.
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdl_keycode - SDLK_F1));
    }
    const auto* found = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                     [sdl_keycode](const KeyPair& pair) { return pair.sdl == sdl_keycode; });
    return found != std::end(kNamedKeys) ? found->key : KeyCode::None;
}

KeyCode FromMouseButton(int sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return KeyCode::Mouse0;
    case SDL_BUTTON_RIGHT:
        return KeyCode::Mouse1;
    case SDL_BUTTON_MIDDLE:
        return KeyCode::Mouse2;
    default:
        return KeyCode::None;
    }
}

std::optional<GamepadButton> FromControllerButton(int sdl_button) {
    const auto* found = std::find(std::begin(kPadButtons), std::end(kPadButtons), sdl_button);
    if (found == std::end(kPadButtons)) {
        return std::nullopt;
    }
    // The distance from the start is the enum value: SDL_CONTROLLER_BUTTON_X stands third and
    // gives 2.
    return static_cast<GamepadButton>(found - std::begin(kPadButtons));
}

std::optional<GamepadAxis> FromControllerAxis(int sdl_axis) {
    const auto* found = std::find(std::begin(kPadAxes), std::end(kPadAxes), sdl_axis);
    if (found == std::end(kPadAxes)) {
        return std::nullopt;
    }
    return static_cast<GamepadAxis>(found - std::begin(kPadAxes));
}

float AxisValue(GamepadAxis axis, std::int16_t raw) {
    // -32768..32767: the negative end is one step longer, so dividing by 32767 and clamping keeps both ends at 1.
    const float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
    case GamepadAxis::LeftY:
    case GamepadAxis::RightY:
        return 0.0f - value; // SDL's sticks read +Y down; 0 - v keeps a centred stick at +0
    case GamepadAxis::LeftTrigger:
    case GamepadAxis::RightTrigger:
        // A trigger has no negative half, so a reading below zero counts as released.
        return std::max(value, 0.0f);
    default:
        return value;
    }
}

} // namespace rh::sdl_key_map
