#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"

#include <string>

namespace rh {

/// How a sprite shows a fill amount below 1: cut along an axis or swept round its centre (a gauge).
enum class SpriteFillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// An image from the interface atlas, tinted, optionally filled only in part (the rev gauge).
class Sprite : public Widget {
public:
    /// The image's name in the atlas; empty draws a plain tinted rectangle.
    std::string sprite_name;
    Color color = Color::White();
    SpriteFillMethod fill_method = SpriteFillMethod::Horizontal;
    /// Fills from the other end (right or top; counter-clockwise for radial fills).
    bool fill_invert = false;
    /// Drawn as the disc inscribed in its rectangle (a dial, a road sign); a radial fill sweeps the disc.
    bool round = false;

    float fillAmount() const { return fill_amount_; }
    /// Clamped to 0..1; 1 shows the whole image.
    void SetFillAmount(float amount);

private:
    float fill_amount_ = 1.0f;
};

} // namespace rh
