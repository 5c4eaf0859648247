#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rh {

/// World axes: +X right, +Y up, +Z forward; 1 unit = 1 metre. Angles given to the engine are in degrees.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace Mathf {
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline float Clamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}
inline float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
/// Moves `current` towards `target` by at most `max_delta`.
inline float MoveTowards(float current, float target, float max_delta) {
    if (target - current > max_delta) {
        return current + max_delta;
    }
    if (current - target > max_delta) {
        return current - max_delta;
    }
    return target;
}
} // namespace Mathf

} // namespace rh
