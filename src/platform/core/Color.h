/*
 * A plain value type of four float channels, usable in constant expressions; a default one is
 * opaque black, and the constructors store channels unclamped.
 */
#pragma once

namespace rh {

/// A linear RGBA colour, each channel 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    /// `t` clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        // Without the clamp, t = 1.5 would overshoot `to`.
        const float s = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // Alpha blends like the rest: 0.2 to 0.6 at t = 0.5 gives 0.4.
        return {from.r + (to.r - from.r) * s, from.g + (to.g - from.g) * s, from.b + (to.b - from.b) * s,
                from.a + (to.a - from.a) * s};
    }
};

} // namespace rh
