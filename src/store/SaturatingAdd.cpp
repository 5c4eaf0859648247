/*
 * Sums two ints in 64 bits, then clamps to int's range.
 */
#include "store/SaturatingAdd.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rh {

int SaturatingAdd(int total, int amount) {
    // Widen before adding: signed int overflow is undefined.
    const std::int64_t sum = std::int64_t{total} + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

} // namespace rh
