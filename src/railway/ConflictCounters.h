#pragma once

namespace rh {

/// Road users caught where they must never be, for the run report: inside a crossing's track area while a train
/// is in it, or a car that drove through a red head without a green while it was in the head's volume.
struct ConflictCounters {
    ConflictCounters() = delete;

    static inline int conflicts = 0;

    static void Reset() { conflicts = 0; }
};

} // namespace rh
