#pragma once

namespace rh {

/// What the level crossings of the running scene have done, for the run report: each time one closed to road
/// traffic, each time it opened again, and each train that has passed one.
struct CrossingCounters {
    CrossingCounters() = delete;

    static inline int closings = 0;
    static inline int openings = 0;
    static inline int trains = 0;

    static void Reset() {
        closings = 0;
        openings = 0;
        trains = 0;
    }
};

} // namespace rh
