#pragma once

#include "platform/core/Math.h"
#include "platform/ui/ImGuiUiBackend.h"
#include "platform/ui/UiBackend.h"

#include <imgui.h>

#include <string_view>
#include <vector>

namespace rh {

class Label;
class ProgressBar;
class Sprite;
class TextureWidget;

/// Turns one frame's widgets into the GUI's draw list, converting the interface's pixels (bottom-left origin)
/// into the GUI's coordinates (top-left origin, in window units of `pixels_per_unit` pixels).
class ImGuiWidgetPainter {
public:
    /// `small_font` is the bake text up to `kSmallTextLargest` screen pixels is drawn from.
    ImGuiWidgetPainter(ImDrawList& list, ImFont& font, ImFont& small_font, float screen_height_pixels,
                       float pixels_per_unit, float text_scale, const ImGuiUiBackend::SpriteResolver& resolver);
    static constexpr float kSmallTextLargest = 26.0f;

    void Paint(const UiDrawItem& item);

private:
    struct Image {
        ImTextureID texture;
        Vector2 uv_min;
        Vector2 uv_max;
    };

    ImVec2 ToGui(Vector2 pixels) const;
    Image ImageOf(std::string_view sprite_name) const;
    /// A fan round its first point, given in the unit square of `rect`.
    void Fan(const std::vector<Vector2>& polygon, const UiRect& rect, const Image& image, ImU32 colour);
    void PaintSprite(const Sprite& sprite, const UiDrawItem& item);
    void PaintBar(const ProgressBar& bar, const UiDrawItem& item);
    void PaintLabel(const Label& label, const UiDrawItem& item);
    void PaintTexture(const TextureWidget& texture, const UiDrawItem& item);

    ImDrawList& list_;
    ImFont& font_;
    ImFont& small_font_;
    float screen_height_;
    float pixels_per_unit_;
    float text_scale_;
    const ImGuiUiBackend::SpriteResolver& resolver_;
};

} // namespace rh
