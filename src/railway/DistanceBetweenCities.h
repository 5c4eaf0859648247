#pragma once

#include <cstdint>

namespace rh {

/// The fixed table of rail distances between the eight cities, read when a station fills its job list: a job's
/// distance, which the dashboard counts down, is the cell from the current city to the destination.
/// Holds no state; the lookup is static.
class DistanceBetweenCities {
public:
    static constexpr std::int32_t kCityCount = 8;

    /// Distance from city `id_a` to city `id_b`, in the dashboard's distance units. The table is directional.
    /// `id_a` outside 0..7 gives 0; a valid `id_a` with `id_b` outside 0..7 gives 110; the same city gives 0.
    static std::int32_t DistanceBetween(std::int32_t id_a, std::int32_t id_b);
};

} // namespace rh
