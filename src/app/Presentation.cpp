/*
 * Joins a game window, its OpenGL renderer, the HUD and the input source to an engine, and does
 * the window's share of each frame. Open creates the window and renderer, and Attach then builds
 * the HUD and input and registers them with one engine's services. A frame runs between
 * BeginFrame, which pumps events and copies the window's state into those services, and EndFrame,
 * which draws the HUD and swaps. The services are handed raw pointers to objects owned here, so
 * Detach has to run while both the engine and this object still exist.
 */
#include "app/Presentation.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/DeviceAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/device/GraphicsProbe.h"
#include "platform/device/SystemInfo.h"
#include "platform/input/InputState.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/ui/ImGuiUiBackend.h"
#include "platform/ui/UiSystem.h"

namespace rh {

struct Presentation::Parts {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<ImGuiUiBackend> hud;
    std::unique_ptr<SdlInputSource> input;
    // Not owned; set from Attach until Detach, and null outside that span.
    Engine* engine = nullptr;
    std::filesystem::path lang_dir;
    // The listener's state as it was when the window was suspended, put back on resume.
    bool paused_audio_before = false;
    float volume_before = 1.0f;
};

Presentation::Presentation() : parts_(std::make_unique<Parts>()) {}

Presentation::~Presentation() {
    // The GL objects go while their context still exists.
    parts_->hud.reset();
    parts_->renderer.reset();
    // The input source was built on the window's pointer, so it goes before the window.
    parts_->input.reset();
    parts_->window.reset();
}

std::unique_ptr<Presentation> Presentation::Open(const PresentationConfig& config, std::string& error) {
    WindowConfig window_config;
    window_config.width = config.width;
    window_config.height = config.height;
    window_config.resizable = config.resizable;
    WindowOpenResult opened = Window::Open(window_config);
    if (!opened.window) {
        error = opened.error;
        return nullptr;
    }
    std::unique_ptr<Presentation> presentation(new Presentation());
    Parts& parts = *presentation->parts_;
    parts.window = std::move(opened.window);
    parts.lang_dir = config.lang_dir;
    parts.renderer = std::make_unique<GlRenderer>(parts.window->gles());
    if (!parts.renderer->ok()) {
        error = "the OpenGL driver refused the renderer's shaders: " + parts.renderer->error();
        // Dropping the half-built object runs the destructor, which also closes the window opened
        // above.
        return nullptr;
    }
    return presentation;
}

bool Presentation::Attach(Engine& engine, std::string& error) {
    Parts& parts = *parts_;
    // Recorded before anything can fail, so that Detach after a failed Attach passes its engine
    // check and still removes the renderer.
    parts.engine = &engine;
    engine.AddSystem(parts.renderer.get());
    // The window's context is current here: the boot's quality choice reads what it is.
    DeviceFigures figures = SystemInfo::Figures();
    ProbeGraphics(figures);
    SystemInfo::SetFigures(figures);
    RenderWorld::Get().SetPictureUploader(parts.renderer.get());

    parts.hud = ImGuiUiBackend::Create(*parts.window, {.glsl_version = parts.window->glslVersion()}, error);
    if (!parts.hud) {
        error = "cannot start the HUD: " + error;
        return false;
    }
    if (!parts.lang_dir.empty()) {
        parts.hud->PreloadJsonFiles(parts.lang_dir);
    }
    engine.Service<UiSystem>().SetBackend(parts.hud.get());

    // The source listens to the window's event pump from here on.
    parts.input = std::make_unique<SdlInputSource>(parts.window.get());
    parts.input->Gamepads().Start();
    engine.Service<InputState>().AddSource(parts.input.get());

    engine.Service<AudioMixer>().SetBackend(MakeDeviceAudioBackend());

    // Mobile habit: a game that is not looked at stops and goes quiet, and comes back as it was left.
    parts.window->AddSuspendListener([&parts](bool suspended) {
        // Muting as well as pausing: sounds that ignore the listener's pause (the pause music) must stop too.
        if (suspended) {
            // Saved before being overwritten: a game already paused at volume 0.6 is stored as
            // true and 0.6, goes to volume 0, and resumes at 0.6 still paused.
            parts.paused_audio_before = AudioListener::pause();
            parts.volume_before = AudioListener::volume();
            AudioListener::SetPause(true);
            AudioListener::SetVolume(0.0f);
        } else {
            AudioListener::SetVolume(parts.volume_before);
            AudioListener::SetPause(parts.paused_audio_before);
        }
    });
    return true;
}

void Presentation::Detach(Engine& engine) {
    Parts& parts = *parts_;
    // A second Detach finds null here and does nothing, as does a call with another engine.
    if (parts.engine != &engine) {
        return;
    }
    engine.RemoveSystem(parts.renderer.get());
    RenderWorld::Get().SetPictureUploader(nullptr);
    // Null when Attach stopped at the HUD; the input source is then missing too.
    if (parts.hud) {
        engine.Service<UiSystem>().SetBackend(nullptr);
    }
    if (parts.input) {
        engine.Service<InputState>().RemoveSource(parts.input.get());
    }
    // The sound device closes before the window goes.
    engine.Service<AudioMixer>().SetBackend(nullptr);
    parts.engine = nullptr;
}

bool Presentation::BeginFrame() {
    Parts& parts = *parts_;
    // A close request is only returned at the end, so the sizes and services are still updated on
    // that call.
    const bool open = parts.window->PumpEvents();
    const int width = parts.window->drawableWidth();
    const int height = parts.window->drawableHeight();
    parts.renderer->SetOutputSize(width, height);
    if (parts.engine != nullptr) {
        RenderState& state = parts.engine->Service<RenderState>();
        // The game asks for full screen by changing the setting (F11, the settings page); the window follows, and
        // from then on the setting reads what the window really is.
        if (state.full_screen != parts.window->fullscreen()) {
            parts.window->SetFullscreen(state.full_screen);
        }
        state.screen_width = width;
        state.screen_height = height;
        state.dpi = parts.window->dpi();
        // If the window stays windowed after a request for full screen, this writes false back, so
        // the next frame does not ask again.
        state.full_screen = parts.window->fullscreen();
        if (parts.hud) {
            parts.engine->Service<UiSystem>().SetScreen(Vector2(static_cast<float>(width), static_cast<float>(height)),
                                                        state.dpi);
        }
        const InputState& input = parts.engine->Service<InputState>();
        parts.window->SetCursor(input.cursor_visible, input.cursor_lock_mode == CursorLockMode::Locked);
    }
    return open;
}

std::string Presentation::EndFrame(const std::filesystem::path* screenshot, bool wait) {
    Parts& parts = *parts_;
    if (parts.hud) {
        parts.hud->Present();
    }
    std::string error;
    if (screenshot != nullptr) {
        // Read after the HUD is drawn, so the picture includes it, and before the swap, which
        // leaves the back buffer undefined.
        error = WritePng(parts.renderer->ReadOutput(), screenshot->string());
    }
    parts.window->SwapBuffers();
    // The frame loop sets this for benchmarks and reads its clock after EndFrame, so the wait
    // counts towards the frame's time.
    if (wait) {
        parts.renderer->Finish();
    }
    return error;
}

bool Presentation::suspended() const {
    return parts_->window->suspended();
}

void Presentation::Idle() {
    // Sleeps on events instead of spinning; the frame loop then returns to BeginFrame, which pumps
    // them and can see the suspension end.
    parts_->window->WaitForEvents(50);
}

int Presentation::outputWidth() const {
    return parts_->window->drawableWidth();
}

int Presentation::outputHeight() const {
    return parts_->window->drawableHeight();
}

// The reference is good only as long as this Presentation lives.
GlRenderer& Presentation::renderer() {
    return *parts_->renderer;
}

Window& Presentation::window() {
    return *parts_->window;
}

} // namespace rh
