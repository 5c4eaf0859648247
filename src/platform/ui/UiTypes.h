#pragma once

#include "platform/core/Math.h"
// The one colour type of the engine; header-only, so the UI needs no link to the renderer.
#include "platform/core/Color.h"

namespace rh {

/// An axis-aligned rectangle in screen pixels (bottom-left origin, y up): `min` inclusive, `max` exclusive.
struct UiRect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    bool Contains(Vector2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
};

/// The screen edge or corner a widget keeps its place against, whatever the screen size.
enum class UiAnchor { None, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// The direction in which a bar fills (and a slider's value grows).
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

} // namespace rh
