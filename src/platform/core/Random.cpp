/*
 * Draws all values from one shared generator, so the order and number of draws decide every later
 * result and an added call shifts what follows it.
 */
#include "platform/core/Random.h"

namespace rh {

std::mt19937 Random::engine_{0u};

void Random::InitState(std::uint32_t seed) {
    engine_.seed(seed);
}

std::uint32_t Random::Next() {
    return static_cast<std::uint32_t>(engine_());
}

int Random::Range(int min, int max) {
    if (min >= max) {
        return min;
    }
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // The largest multiple of span that fits in 32 bits. For Range(0, 6) it is 4294967292, so the
    // top four raw values are drawn again; otherwise 0 to 3 would come up slightly more often.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t raw;
    do {
        raw = Next();
    } while (raw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(raw % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        // Points come from the enclosing cube and are redrawn when outside the sphere, so the
        // number of draws varies.
        const Vector3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

} // namespace rh
