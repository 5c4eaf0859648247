/*
 * Keeps one shared tally; Reset overwrites it in place, so references stay valid.
 */
#include "traffic/TrafficCounts.h"

namespace rh {

namespace {
TrafficCounts counts;
}

TrafficCounts& TrafficCounts::Current() {
    return counts;
}

void TrafficCounts::Reset() {
    counts = TrafficCounts{};
}

} // namespace rh
