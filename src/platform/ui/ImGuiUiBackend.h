#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiGlyphSet.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;

namespace rh {

class Window;

/// An image of the interface atlas: a renderer texture and the part of it the sprite uses (v grows upwards).
struct UiSpriteImage {
    std::uint64_t texture_id = 0;
    Vector2 uv_min{0.0f, 0.0f};
    Vector2 uv_max{1.0f, 1.0f};
};

struct ImGuiUiBackendConfig {
    std::filesystem::path font_file = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    /// The Simplified Chinese face of the collection; its Latin letters serve the other languages.
    int font_face = 2;
    /// The GLSL version line of the window's context.
    std::string glsl_version = "#version 330 core";
};

/// Draws the retained widgets with the immediate-mode GUI over the 3D view. `Draw` (called by the UI service in
/// frame step 7) builds the frame's draw lists; `Present` (called by the window loop once the 3D view is drawn, before
/// the buffers are swapped) puts them on the screen. Presses do not go through here: the input service hands
/// touches to the UI service, which tells buttons and sliders.
///
/// Text: one font atlas of the glyphs the interface uses (see `UiGlyphSet`), baked once at the size the labels
/// need; a label with a character the atlas lacks, or a larger size, rebuilds it before that frame is drawn.
class ImGuiUiBackend final : public UiBackend {
public:
    /// Makes the window's GL context current, starts the GUI with its OpenGL3 backend on it and bakes the first
    /// atlas; null with a one-line reason in `error` when the font or the GL backend fails. The window must outlive
    /// the backend.
    static std::unique_ptr<ImGuiUiBackend> Create(Window& window, const ImGuiUiBackendConfig& config,
                                                  std::string& error);
    ~ImGuiUiBackend() override;
    ImGuiUiBackend(const ImGuiUiBackend&) = delete;
    ImGuiUiBackend& operator=(const ImGuiUiBackend&) = delete;

    void Draw(const std::vector<UiDrawItem>& items) override;
    /// Renders what the last `Draw` built, once; nothing when no `Draw` came since.
    void Present();

    /// The player's text size, 1.0–1.6 (clamped): multiplies the size of every label.
    void SetTextScale(float scale) override;
    float TextScale() const { return text_scale_; }

    /// Texts to have in the atlas before they are first shown (the language tables, the city names), so the
    /// atlas is baked once, before the first frame, rather than grown while playing.
    void PreloadText(std::string_view utf8);
    int PreloadJsonFiles(const std::filesystem::path& directory);
    const UiGlyphSet& Glyphs() const { return glyphs_; }
    /// The atlas texture's size in pixels and how often it was baked.
    Vector2 AtlasSize() const;
    int AtlasBuilds() const { return atlas_builds_; }

    /// Finds the images of sprites by name; without one (or when it knows no such name) a sprite is a plain tinted
    /// rectangle.
    using SpriteResolver = std::function<std::optional<UiSpriteImage>(std::string_view name)>;
    void SetSpriteResolver(SpriteResolver resolver) { sprite_resolver_ = std::move(resolver); }

private:
    ImGuiUiBackend(const Window& window, const ImGuiUiBackendConfig& config);
    bool BuildAtlas(std::string& error);
    /// Grows the glyph set and the baking size for this frame's labels; true when the atlas must be rebuilt.
    bool NeedsRebuild(const std::vector<UiDrawItem>& items);

    const Window& window_;
    ImGuiUiBackendConfig config_;
    UiGlyphSet glyphs_;
    std::vector<std::uint16_t> ranges_;
    float baked_pixels_ = 0.0f;
    /// The size of the second bake, which text up to `kSmallTextLargest` pixels is drawn from.
    static constexpr float kSmallTextPixels = 20.0f;
    std::size_t baked_glyphs_ = 0;
    float text_scale_ = 1.0f;
    int atlas_builds_ = 0;
    bool frame_pending_ = false;
    std::uint64_t last_counter_ = 0; // steady-clock nanoseconds at the last frame; 0 before the first
    bool gl_backend_ = false;
    SpriteResolver sprite_resolver_;
    ::ImGuiContext* context_ = nullptr;
};

} // namespace rh
