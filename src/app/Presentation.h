#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace rh {

class Engine;
class GlRenderer;
class Window;

struct PresentationConfig {
    int width = 1280;
    int height = 720;
    bool resizable = true;
    std::filesystem::path lang_dir; // language tables, whose glyphs the HUD bakes at start
};

/// Everything a windowed run adds to the engine: the window and its event pump, the 3D renderer, the HUD, real
/// input and the sound device. Headless runs have none of it.
class Presentation {
public:
    /// Opens the window and the renderer; null with a one-line reason (what is missing) on failure.
    static std::unique_ptr<Presentation> Open(const PresentationConfig& config, std::string& error);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    /// Plugs the renderer, the HUD, input and sound into the engine; the reverse happens in `Detach`, which must
    /// run before the engine goes.
    bool Attach(Engine& engine, std::string& error);
    void Detach(Engine& engine);

    /// Pumps the window's events and passes the screen size on; false once the player closed the window.
    bool BeginFrame();
    /// Draws the HUD over the 3D view and shows the frame; with `screenshot` the frame is written there first.
    /// With `wait`, returns only once the frame is drawn (benchmarks time whole frames that way).
    std::string EndFrame(const std::filesystem::path* screenshot, bool wait = false);

    /// True while the window is minimised or without focus: the game is paused and muted meanwhile.
    bool suspended() const;
    /// Waits a little for events, so a suspended game does not spin.
    void Idle();

    GlRenderer& renderer();
    /// The drawable size in pixels.
    int outputWidth() const;
    int outputHeight() const;
    Window& window();

private:
    Presentation();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace rh
