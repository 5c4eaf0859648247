#pragma once

#include <cstddef>
#include <cstdint>

namespace rh {

/// Keys the game and its controls read. The device layer maps its own key codes onto these; a key it cannot map is
/// dropped. The three mouse buttons are keys too, so `GetKey(KeyCode::Mouse0)` and `GetMouseButton(0)` agree.
enum class KeyCode : std::uint8_t {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

/// The phone's back key arrives as Escape, so menus that close on Escape close on the back key too.
inline constexpr KeyCode kBackKey = KeyCode::Escape;

/// Buttons of the one gamepad the game reads, named by their place (South is the bottom face button).
enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

/// Gamepad axes: sticks -1..1 with +Y up, triggers 0..1.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

} // namespace rh
