#pragma once

namespace rh {

/// Which dashboard control a finger is on. The session's on-screen controls set these flags as they are pressed
/// and released (`InputController` exposes them under its own names); the touch cameras read them so a finger on a
/// control does not also steer the view.
struct HeldControls {
    HeldControls() = delete;

    static inline bool sliderPressed = false;
    static inline bool cameraPressed = false;
    static inline bool lights_switchPressed = false;
    static inline bool dirchangerPressed = false;
    /// The camera touch pad.
    static inline bool restrictPressed = false;
};

} // namespace rh
