/*
 * Turns one widget at a time into triangles and text in an ImGui draw list. Paint picks a routine
 * by the widget's dynamic type, and that routine works out shape, image and tint from the widget
 * plus the item's rectangle, scale and alpha. Shapes are polygons in a unit square with y upwards;
 * Fan stretches them over the rectangle and the image part alike, and ToGui converts to ImGui's
 * coordinates at the last moment. Later primitives cover earlier ones, so the order of calls is
 * the stacking order.
 */
#include "platform/ui/ImGuiWidgetPainter.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFill.h"
#include "platform/ui/TextureWidget.h"

#include <algorithm>
#include <cstdint>

namespace rh {

namespace {

// The widget's own alpha and the item's multiply, so 0.8 under a parent fade of 0.5 gives 0.4. The
// product is clamped before it is packed into eight bits.
ImU32 ToGuiColour(const Color& colour, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(colour.r, colour.g, colour.b, std::clamp(colour.a * alpha, 0.0f, 1.0f)));
}

/// The part of a bar its value fills, in the bar's unit square.
std::vector<Vector2> BarFill(FillDirection direction, float value) {
    switch (direction) {
    case FillDirection::RightToLeft:
        return sprite_fill::Polygon(SpriteFillMethod::Horizontal, true, value);
    case FillDirection::BottomToTop:
        return sprite_fill::Polygon(SpriteFillMethod::Vertical, false, value);
    case FillDirection::TopToBottom:
        return sprite_fill::Polygon(SpriteFillMethod::Vertical, true, value);
    default:
        return sprite_fill::Polygon(SpriteFillMethod::Horizontal, false, value);
    }
}

// Corners run round the perimeter, as Fan needs; listing them crosswise would make its triangles
// overlap and leave a gap.
const std::vector<Vector2> kWhole = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

} // namespace

ImGuiWidgetPainter::ImGuiWidgetPainter(ImDrawList& list, ImFont& font, ImFont& small_font, float screen_height_pixels,
                                       float pixels_per_unit, float text_scale,
                                       const ImGuiUiBackend::SpriteResolver& resolver)
    : list_(list), font_(font), small_font_(small_font), screen_height_(screen_height_pixels),
      pixels_per_unit_(pixels_per_unit), text_scale_(text_scale), resolver_(resolver) {}

// Goes from pixels with y upwards to GUI units with y downwards. With a screen 1600 pixels high
// and 2 pixels per unit, (200, 1500) becomes (100, 50).
ImVec2 ImGuiWidgetPainter::ToGui(Vector2 pixels) const {
    return ImVec2(pixels.x / pixels_per_unit_, (screen_height_ - pixels.y) / pixels_per_unit_);
}

ImGuiWidgetPainter::Image ImGuiWidgetPainter::ImageOf(std::string_view sprite_name) const {
    if (!sprite_name.empty() && resolver_) {
        if (const std::optional<UiSpriteImage> image = resolver_(sprite_name); image && image->texture_id != 0) {
            return {reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(image->texture_id)), image->uv_min,
                    image->uv_max};
        }
    }
    // A plain rectangle samples the atlas's white texel.
    const ImVec2 white = font_.ContainerAtlas->TexUvWhitePixel;
    // Both corners are the same point, so every vertex samples that one texel and the vertex
    // colour shows unchanged.
    return {font_.ContainerAtlas->TexID, Vector2(white.x, white.y), Vector2(white.x, white.y)};
}

// Draws the polygon as triangles that all share its first point, which is right for convex
// outlines listed in perimeter order. An empty fill has fewer than three points and draws nothing.
void ImGuiWidgetPainter::Fan(const std::vector<Vector2>& polygon, const UiRect& rect, const Image& image,
                             ImU32 colour) {
    if (polygon.size() < 3) {
        return;
    }
    const int vertices = static_cast<int>(polygon.size());
    list_.PushTextureID(image.texture);
    // The reserved counts must match the writes below exactly: five points make 3 triangles, so 9
    // indices and 5 vertices.
    list_.PrimReserve((vertices - 2) * 3, vertices);
    // Read after PrimReserve, which may restart the index count for a large list, and before the
    // vertex writes, which advance it.
    const auto base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
    for (const Vector2& point : polygon) {
        // Position and uv come from the same point, so a partial fill crops the image rather than
        // squeezing it: x = 0.5 in a uv span of 0.2 to 0.6 samples 0.4.
        const Vector2 uv = image.uv_min + point * (image.uv_max - image.uv_min);
        list_.PrimWriteVtx(ToGui(rect.min + point * (rect.max - rect.min)), ImVec2(uv.x, uv.y), colour);
    }
    for (int i = 1; i + 1 < vertices; ++i) {
        list_.PrimWriteIdx(base);
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    list_.PopTextureID();
}

// A Button arrives here as a Sprite and a Slider as a ProgressBar; their routines cast again for
// the extras. A widget of no listed type draws nothing.
void ImGuiWidgetPainter::Paint(const UiDrawItem& item) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(item.widget)) {
        PaintSprite(*sprite, item);
    } else if (const auto* bar = dynamic_cast<const ProgressBar*>(item.widget)) {
        PaintBar(*bar, item);
    } else if (const auto* label = dynamic_cast<const Label*>(item.widget)) {
        PaintLabel(*label, item);
    } else if (const auto* texture = dynamic_cast<const TextureWidget*>(item.widget)) {
        PaintTexture(*texture, item);
    }
}

void ImGuiWidgetPainter::PaintSprite(const Sprite& sprite, const UiDrawItem& item) {
    Color colour = sprite.color;
    float alpha = item.alpha;
    if (const auto* button = dynamic_cast<const Button*>(&sprite)) {
        // Held buttons darken, disabled ones fade, so the player sees what a press did.
        if (button->IsPressed()) {
            // Darkens a local copy, leaving the widget's colour and its alpha as they were.
            colour = Color(colour.r * 0.75f, colour.g * 0.75f, colour.b * 0.75f, colour.a);
        }
        if (!button->isEnabled()) {
            alpha *= 0.5f;
        }
    }
    Fan(sprite.round ? sprite_fill::RoundPolygon(sprite.fill_method, sprite.fill_invert, sprite.fillAmount())
                     : sprite_fill::Polygon(sprite.fill_method, sprite.fill_invert, sprite.fillAmount()),
        item.rect, ImageOf(sprite.sprite_name), ToGuiColour(colour, alpha));
}

void ImGuiWidgetPainter::PaintBar(const ProgressBar& bar, const UiDrawItem& item) {
    const bool has_background = !bar.background_sprite.empty();
    // With no background sprite named, the bar gets a translucent black backing; a named one is
    // tinted white to keep its own colours.
    Fan(kWhole, item.rect, ImageOf(bar.background_sprite),
        has_background ? ToGuiColour(Color::White(), item.alpha)
                       : ToGuiColour(Color(0.0f, 0.0f, 0.0f, 0.45f), item.alpha));
    Fan(BarFill(bar.fill_direction, bar.value()), item.rect, ImageOf(bar.foreground_sprite),
        ToGuiColour(bar.color, item.alpha));

    const auto* slider = dynamic_cast<const Slider*>(&bar);
    if (slider == nullptr) {
        return;
    }
    // The thumb sits where the fill ends, a little larger than the bar is thick.
    const bool vertical =
        bar.fill_direction == FillDirection::BottomToTop || bar.fill_direction == FillDirection::TopToBottom;
    const bool reversed =
        bar.fill_direction == FillDirection::RightToLeft || bar.fill_direction == FillDirection::TopToBottom;
    // Measured from the rectangle's min edge. A right-to-left bar at 0.3 fills from 0.7 to 1.0, so
    // the thumb centres on 0.7.
    const float along = reversed ? 1.0f - bar.value() : bar.value();
    const Vector2 size(item.rect.Width(), item.rect.Height());
    // A square based on the bar's thickness: 20 pixels thick gives a thumb of 28. At either end of
    // the range half of it reaches past the rectangle.
    const float thumb = (vertical ? size.x : size.y) * 1.4f;
    const Vector2 centre = vertical ? Vector2(item.rect.Center().x, item.rect.min.y + along * size.y)
                                    : Vector2(item.rect.min.x + along * size.x, item.rect.Center().y);
    const UiRect thumb_rect{centre - Vector2(thumb * 0.5f), centre + Vector2(thumb * 0.5f)};
    Fan(kWhole, thumb_rect, ImageOf(slider->thumb_sprite), ToGuiColour(Color::White(), item.alpha));
}

void ImGuiWidgetPainter::PaintLabel(const Label& label, const UiDrawItem& item) {
    const std::string& text = label.text();
    if (text.empty()) {
        return;
    }
    // In GUI units, as ImGui expects: font size 24 at scale 1 and text scale 1.5 is 36 pixels, or
    // 18 units at 2 pixels per unit.
    const float size = label.font_size * item.scale * text_scale_ / pixels_per_unit_;
    // Compared in pixels, since the fonts are baked at pixel sizes.
    ImFont& font = size * pixels_per_unit_ <= kSmallTextLargest ? small_font_ : font_;
    const ImU32 colour = ToGuiColour(label.color, item.alpha);
    // The top left pairs min.x with max.y because y flips in ToGui.
    const ImVec2 top_left = ToGui(Vector2(item.rect.min.x, item.rect.max.y));
    const ImVec2 bottom_right = ToGui(Vector2(item.rect.max.x, item.rect.min.y));
    const float block_height = font.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).y;

    // Each line is aligned on its own; the block is centred vertically in the rectangle.
    float y = (top_left.y + bottom_right.y - block_height) * 0.5f;
    std::size_t start = 0;
    // The last line sets `end` to the text's size, so `start` passes it and the loop stops. An
    // empty line draws nothing but still moves y down.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const char* begin = text.data() + start;
        const char* finish = text.data() + end;
        const float width = font.CalcTextSizeA(size, FLT_MAX, 0.0f, begin, finish).x;
        float x = top_left.x;
        if (label.alignment == TextAlignment::Center) {
            x = (top_left.x + bottom_right.x - width) * 0.5f;
        } else if (label.alignment == TextAlignment::Right) {
            x = bottom_right.x - width;
        }
        list_.AddText(&font, size, ImVec2(x, y), colour, begin, finish);
        // Same line height that CalcTextSizeA used for the block, which keeps the centring true.
        y += size;
        start = end + 1;
    }
}

void ImGuiWidgetPainter::PaintTexture(const TextureWidget& texture, const UiDrawItem& item) {
    // Unlike a sprite without an image, a texture widget without a texture leaves no plain
    // rectangle behind.
    if (texture.texture_id == 0) {
        return;
    }
    // Render targets hold their bottom row first, as the interface's v does.
    const Image image{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.texture_id)),
                      Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f)};
    Fan(kWhole, item.rect, image, ToGuiColour(texture.color, item.alpha));
}

} // namespace rh
