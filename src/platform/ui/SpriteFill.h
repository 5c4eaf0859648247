#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

#include <vector>

namespace rh {

/// The part of a sprite that a fill amount shows, as a polygon in the unit square (0..1, y up) that is a fan round
/// its first point, to be mapped onto the sprite's rectangle and its image. Horizontal fills grow from the left,
/// vertical ones from the bottom; radial ones sweep clockwise: Radial360 round the centre from the top, Radial180 round
/// the bottom centre from the left, Radial90 round the bottom-left corner from the top. Inverting starts at the other
/// end (right, top, or the sweep's end going counter-clockwise; Radial360 then turns counter-clockwise from the top).
namespace sprite_fill {

/// Empty for an amount of 0; the whole square for 1.
std::vector<Vector2> Polygon(SpriteFillMethod method, bool invert, float amount);
/// The same for a round sprite: the inscribed disc, swept from the top for Radial360 as `Polygon` sweeps the
/// square; other methods show the whole disc once the amount is above 0.
std::vector<Vector2> RoundPolygon(SpriteFillMethod method, bool invert, float amount);

} // namespace sprite_fill

} // namespace rh
