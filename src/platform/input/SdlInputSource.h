#pragma once

#include "platform/core/Math.h"
#include "platform/input/InputSource.h"
#include "platform/input/SdlGamepads.h"

#include <cstdint>
#include <vector>

namespace rh {

struct NativeEvent;
class Window;

/// The real devices as an input source: the window's event pump hands it every raw event (`HandleEvent`), and it
/// turns them into the engine's input events, in screen pixels from the bottom-left with y up. The mouse becomes
/// key presses (Mouse0..2) plus pointer moves, which `InputState` turns into the one mouse touch; SDL's fingers
/// become touches; the phone's back key arrives as Escape; game controllers come and go through `SdlGamepads`.
/// Touches that SDL also mirrors as mouse events, and mouse events it mirrors as touches, are dropped so nothing
/// arrives twice.
class SdlInputSource final : public InputSource {
public:
    /// With a window, the source listens to its event pump until it is destroyed (so the window must outlive it)
    /// and reads sizes from it on every event (so resizes and high-dpi screens need nothing more); without one
    /// (tests), events come through `HandleEvent` and sizes from `SetScreen`.
    explicit SdlInputSource(Window* window = nullptr);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    /// The window's size in SDL's mouse coordinates and the screen pixels per such unit; used without a window.
    void SetScreen(Vector2 window_size, float pixel_scale);

    void HandleEvent(const NativeEvent& event);
    void Gather(std::int64_t frame, std::vector<InputEvent>& out) override;

    SdlGamepads& Gamepads() { return gamepads_; }

private:
    /// A point in SDL's window coordinates (y down) as screen pixels with y up.
    Vector2 ToScreen(float x, float y) const;
    Vector2 WindowSize() const;
    float PixelScale() const;

    Window* window_;
    int listener_ = 0;
    Vector2 window_size_{1280.0f, 720.0f};
    float pixel_scale_ = 1.0f;
    std::vector<InputEvent> pending_;
    SdlGamepads gamepads_;
};

} // namespace rh
