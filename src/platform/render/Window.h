#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rh {

/// One raw event of the window's pump. Opaque here: only the platform's device backends read it, through
/// `platform/render/NativeEvent.h`.
struct NativeEvent;

struct WindowConfig {
    std::string title = "Railhaul";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool high_dpi = true;
    bool vsync = false;
    /// A hidden window still renders; tests and benchmarks use it so nothing flashes on a desktop.
    bool hidden = false;
    /// An OpenGL ES 3.0 context instead of desktop 3.3 core (the phone build; tests check the ES shaders with it).
    bool gles = false;
};

/// What `Window::Open` gives back: the window, or the one reason it could not be had.
struct WindowOpenResult {
    std::unique_ptr<class Window> window;
    std::string error; // e.g. "no display (DISPLAY is not set)" or "OpenGL 3.3 is not available: ..."
};

/// The game's window with an OpenGL 3.3 core context (functions loaded through libepoxy). It owns the one event
/// pump of the process: `PumpEvents` hands every raw event to the listeners in the order they were added (the real
/// input source connects itself), and turns window events into size, focus and quit state.
class Window {
public:
    using EventListener = std::function<void(const NativeEvent&)>;
    using ListenerId = int;
    /// Called with true when the game should pause and mute (focus lost or minimised), false when it is back.
    using SuspendListener = std::function<void(bool suspended)>;

    /// Opens the window and makes its context current; on failure returns a null window and a one-line reason.
    static WindowOpenResult Open(const WindowConfig& config);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Makes the window's GL context current on this thread (backends that draw into it start so); false with the
    /// driver's reason.
    bool MakeContextCurrent(std::string& error);
    /// The GLSL version line the context takes ("#version 330 core").
    const char* glslVersion() const { return gles_ ? "#version 300 es" : "#version 330 core"; }
    bool gles() const { return gles_; }

    ListenerId AddEventListener(EventListener listener);
    void RemoveEventListener(ListenerId id);
    ListenerId AddSuspendListener(SuspendListener listener);
    void RemoveSuspendListener(ListenerId id);

    /// Drains the event queue: listeners see every event; returns false once the window was asked to close.
    bool PumpEvents();
    /// Sleeps until an event is queued or `milliseconds` have passed, and leaves the event for `PumpEvents`.
    void WaitForEvents(int milliseconds);
    bool quitRequested() const { return quit_requested_; }
    void RequestQuit() { quit_requested_ = true; }
    /// True while the window is minimised or without focus.
    bool suspended() const { return suspended_; }

    /// Window size in screen coordinates and in drawable pixels (differ on high-dpi screens).
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    /// Drawable pixels per screen coordinate (1 on ordinary screens).
    float pixelScale() const;
    float dpi() const;

    bool fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    void SetVsync(bool on);

    /// Shows or hides the pointer; `relative` captures it for mouse look (motion without a cursor at the edges).
    void SetCursor(bool visible, bool relative);

    /// Shows the frame drawn into the back buffer.
    void SwapBuffers();

private:
    struct Parts;
    Window(std::unique_ptr<Parts> parts, bool gles);
    void HandleWindowEvent(const NativeEvent& event);
    void SetSuspended(bool suspended);

    std::unique_ptr<Parts> parts_;
    bool gles_ = false;
    bool quit_requested_ = false;
    bool suspended_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    ListenerId next_id_ = 1;
};

} // namespace rh
