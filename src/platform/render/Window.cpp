/*
 * Opens an SDL window with an OpenGL context and runs the process's event loop for it. Opening
 * goes through fixed stages (video subsystem, context attributes, window, context, version check),
 * and a failed stage undoes what this call created and returns a reason. Afterwards, pumping first
 * updates the window's own state from each event and then passes the event on to the listeners.
 * Focus and minimise state merge into one suspended flag, whose changes go to a separate set of
 * listeners.
 */
#include "platform/render/Window.h"

#include "platform/render/NativeEvent.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace rh {

// Holds the SDL handles and both listener lists, so the header needs no SDL types.
struct Window::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<std::pair<ListenerId, EventListener>> events;
    std::vector<std::pair<ListenerId, SuspendListener>> suspends;
};

namespace {

// SDL keeps one video subsystem per process. Once up it stays up for the process's life: windows come and go (tests
// open many), and shutting it down unloads the GL driver under allocations it still holds.
bool g_video_ready = false;

// Reads SDL's last error, so it has to run right after the call that failed.
std::string NoDisplayReason() {
    return std::string("no display (") + SDL_GetError() + ")";
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

} // namespace

WindowOpenResult Window::Open(const WindowConfig& config) {
    // SDL would fall back to an invisible off-screen driver; a player without a screen should hear so instead.
    // An explicit SDL_VIDEODRIVER is the user's choice and is honoured.
    if (!g_video_ready && std::getenv("SDL_VIDEODRIVER") == nullptr && !HasDisplay()) {
        return {nullptr, "no display (DISPLAY is not set)"};
    }
    if (!g_video_ready) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return {nullptr, NoDisplayReason()};
        }
        g_video_ready = true;
    }
    auto fail = [](std::string reason) { return WindowOpenResult{nullptr, std::move(reason)}; };
    // Attributes are global to SDL and are read when the window and context are created. Resetting
    // them first keeps an earlier window's settings, such as an ES profile, out of this one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (config.high_dpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    if (config.fullscreen) {
        // The desktop kind of fullscreen keeps the screen's current resolution instead of
        // switching the video mode.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.width, config.height, flags);
    if (window == nullptr) {
        return fail(std::string("cannot create a window: ") + SDL_GetError());
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // The reason is built before the window is destroyed, since later SDL calls may overwrite
        // the error text.
        std::string reason =
            std::string(config.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is not available: " + SDL_GetError();
        SDL_DestroyWindow(window);
        return fail(std::move(reason));
    }
    SDL_GL_MakeCurrent(window, context);
    // Needs a current context. The result is ten times the major version plus the minor: a driver
    // offering 3.1 gives 31, which is enough for ES 3.0 but fails the desktop check for 33 and is
    // reported as "3.1".
    const int version = epoxy_gl_version();
    if (version < 30 || (!config.gles && version < 33)) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return fail(std::string(config.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                    " is not available (the driver offers " + std::to_string(version / 10) + "." +
                    std::to_string(version % 10) + ")");
    }
    auto parts = std::make_unique<Parts>();
    parts->window = window;
    parts->context = context;
    // The constructor is private, so `std::make_unique` cannot reach it.
    std::unique_ptr<Window> made(new Window(std::move(parts), config.gles));
    // The swap interval belongs to the current context, so this has to follow making it current.
    made->SetVsync(config.vsync);
    return {std::move(made), {}};
}

Window::Window(std::unique_ptr<Parts> parts, bool gles) : parts_(std::move(parts)), gles_(gles) {}

Window::~Window() {
    // The context goes before the window it was created for.
    SDL_GL_DeleteContext(parts_->context);
    SDL_DestroyWindow(parts_->window);
}

bool Window::MakeContextCurrent(std::string& error) {
    if (SDL_GL_MakeCurrent(parts_->window, parts_->context) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

Window::ListenerId Window::AddEventListener(EventListener listener) {
    parts_->events.emplace_back(next_id_, std::move(listener));
    // Event and suspend listeners draw from this one counter, so no id is handed out for both
    // lists. Removing an id that is not in a list changes nothing there.
    return next_id_++;
}

void Window::RemoveEventListener(ListenerId id) {
    std::erase_if(parts_->events, [id](const auto& entry) { return entry.first == id; });
}

Window::ListenerId Window::AddSuspendListener(SuspendListener listener) {
    parts_->suspends.emplace_back(next_id_, std::move(listener));
    return next_id_++;
}

void Window::RemoveSuspendListener(ListenerId id) {
    std::erase_if(parts_->suspends, [id](const auto& entry) { return entry.first == id; });
}

bool Window::PumpEvents() {
    NativeEvent event{};
    while (SDL_PollEvent(&event.sdl) != 0) {
        if (event.sdl.type == SDL_QUIT) {
            // The loop goes on after a quit request, so events already queued still reach the
            // listeners before false is returned.
            quit_requested_ = true;
        } else if (event.sdl.type == SDL_WINDOWEVENT && event.sdl.window.windowID == SDL_GetWindowID(parts_->window)) {
            // Only this window's events change its state, and they do so before the listeners run,
            // which therefore see the new state. Events of other windows are still passed on
            // below.
            HandleWindowEvent(event);
        }
        // A copy of the list: a listener may add or remove listeners while it runs.
        const auto listeners = parts_->events;
        // Because of the copy, a listener removed during this round still gets the current event,
        // and one added first hears the next.
        for (const auto& [id, listener] : listeners) {
            listener(event);
        }
    }
    return !quit_requested_;
}

void Window::WaitForEvents(int milliseconds) {
    // A null event pointer makes SDL leave the event in the queue.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::HandleWindowEvent(const NativeEvent& event) {
    switch (event.sdl.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit_requested_ = true;
        break;
    default:
        // Other window events, such as moves, touch neither flag, so there is nothing to
        // recompute.
        return;
    }
    // Either cause is enough to suspend. A window restored without focus stays suspended until
    // focus returns.
    SetSuspended(minimised_ || !focused_);
}

void Window::SetSuspended(bool suspended) {
    // Minimising often brings a focus loss as well; this check makes the pair reach the listeners
    // as one change.
    if (suspended == suspended_) {
        return;
    }
    suspended_ = suspended;
    const auto listeners = parts_->suspends;
    for (const auto& [id, listener] : listeners) {
        listener(suspended);
    }
}

int Window::width() const {
    int w = 0;
    SDL_GetWindowSize(parts_->window, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    SDL_GetWindowSize(parts_->window, nullptr, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(parts_->window, &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(parts_->window, nullptr, &h);
    return h;
}

float Window::pixelScale() const {
    const int w = width();
    // A 1280-wide window with 2560 drawable pixels gives 2; a zero width gives 1 rather than a
    // division by zero.
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

float Window::dpi() const {
    float diagonal = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(parts_->window), &diagonal, nullptr, nullptr) != 0 ||
        diagonal <= 0.0f) {
        // Without a usable reading from the display, assumes 96 per unscaled inch, so a scale of 2
        // gives 192.
        return 96.0f * pixelScale();
    }
    return diagonal;
}

bool Window::fullscreen() const {
    // The desktop fullscreen flag includes this bit, so the test holds for both kinds of
    // fullscreen.
    return (SDL_GetWindowFlags(parts_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(parts_->window, on ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
}

void Window::SetVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetCursor(bool visible, bool relative) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(parts_->window);
}

} // namespace rh
