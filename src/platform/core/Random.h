#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <random>

namespace rh {

/// The one random source of the game, seeded once per run (`--seed`) so runs repeat exactly. The mappings from
/// raw numbers to ranges are our own, so a seed gives the same game on every standard library.
class Random {
public:
    Random() = delete;

    static void InitState(std::uint32_t seed);
    /// An int in [min, max); `min` when the range is empty.
    static int Range(int min, int max);
    /// A float in [min, max], either bound included; the bounds may come in either order.
    static float Range(float min, float max);
    /// A float in [0, 1].
    static float value();
    /// A point inside (or on) the sphere of radius 1.
    static Vector3 insideUnitSphere();
    /// A point inside (or on) the circle of radius 1.
    static Vector2 insideUnitCircle();

private:
    static std::uint32_t Next();
    static std::mt19937 engine_;
};

} // namespace rh
