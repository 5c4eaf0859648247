#pragma once

#include "platform/input/KeyCode.h"

#include <cstdint>
#include <optional>

namespace rh {

/// SDL's key, mouse button and controller codes as the engine's (plain integers, so callers need no SDL types).
namespace sdl_key_map {

/// An SDL_Keycode (layout-aware, so "W" is the key that types W) as a key; None for keys the game does not read.
KeyCode FromKeycode(std::int32_t sdl_keycode);
/// SDL_BUTTON_LEFT/RIGHT/MIDDLE as Mouse0/1/2; None otherwise.
KeyCode FromMouseButton(int sdl_button);
std::optional<GamepadButton> FromControllerButton(int sdl_button);
std::optional<GamepadAxis> FromControllerAxis(int sdl_axis);
/// A raw axis reading as the engine's range: sticks -1..1 with +Y up, triggers 0..1.
float AxisValue(GamepadAxis axis, std::int16_t raw);

} // namespace sdl_key_map

} // namespace rh
