#pragma once

#include <cstdint>

namespace rh {

/// The random numbers of the scene's decoration (lightning spots, the start angles of spinning objects): a stream
/// of its own, so dressing a scene never shifts the numbers the game's traffic and jobs draw from the run's seed.
class SceneryRandom {
public:
    SceneryRandom() = delete;

    /// An int in [min, max); `min` when the range is empty.
    static int Range(int min, int max);
    /// A float in [0, 1].
    static float value();
    /// Starts the stream again from `seed` (runs repeat exactly from the default).
    static void InitState(std::uint32_t seed);
};

} // namespace rh
