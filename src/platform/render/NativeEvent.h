#pragma once

#include <SDL.h>

namespace rh {

/// The window pump's raw event as SDL delivers it. Only platform sources that read SDL events include this (the
/// window, the real input source); everything else sees the type as opaque.
struct NativeEvent {
    SDL_Event sdl;
};

} // namespace rh
