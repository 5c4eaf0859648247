#pragma once

namespace rh {

/// What the road users of a run did, for the run report: kept here so that the report reads numbers, not the
/// traffic's classes. Process-wide over the run; tests reset them.
struct TrafficCounts {
    struct PerKind {
        int cars = 0;
        int bikes = 0;
        int walkers = 0;
    };
    PerKind spawned;
    PerKind removed;
    PerKind max_alive;
    /// Road users that made no progress for 60 simulated seconds while nothing held them.
    int stuck = 0;
    /// Two road users' boxes, or a road user's and the train's, starting to intersect.
    int overlaps = 0;
    int train_hits = 0;

    static TrafficCounts& Current();
    static void Reset();
};

} // namespace rh
