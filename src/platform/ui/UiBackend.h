#pragma once

#include "platform/ui/UiTypes.h"

#include <vector>

namespace rh {

class Widget;

/// One shown widget as the drawing layer gets it.
struct UiDrawItem {
    Widget* widget = nullptr;
    /// Screen pixels, bottom-left origin.
    UiRect rect;
    /// Its alpha times its parents'.
    float alpha = 1.0f;
    /// Screen pixels per reference pixel for this widget (root scale times the object's own scales), for text
    /// sizes and borders.
    float scale = 1.0f;
};

/// Draws the interface: the presentation layer implements it (over the immediate-mode GUI) and gives it to
/// `UiSystem::SetBackend`. Headless runs have none.
class UiBackend {
public:
    virtual ~UiBackend() = default;
    /// Called in frame step 7 with every shown widget, bottom first; the widget's type (Label, Sprite, Button,
    /// ProgressBar, Slider, TextureWidget) says what to draw.
    virtual void Draw(const std::vector<UiDrawItem>& items) = 0;
    /// The player's text size (see `UiSystem::SetTextScale`).
    virtual void SetTextScale(float scale) { (void)scale; }
};

} // namespace rh
