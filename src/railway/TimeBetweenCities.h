#pragma once

#include <cstdint>

namespace rh {

/// The fixed table of the time a job is given between two of the eight cities: taking a job starts a countdown
/// of the cell from the current city to the destination. Holds no state; the lookup is static.
class TimeBetweenCities {
public:
    static constexpr std::int32_t kCityCount = 8;

    /// Time allowed from city `id_a` to city `id_b`, in seconds. The table is directional.
    /// `id_a` outside 0..7 gives 0; a valid `id_a` with `id_b` outside 0..7 gives 110; the same city gives 0.
    static std::int32_t TimeBetween(std::int32_t id_a, std::int32_t id_b);
};

} // namespace rh
