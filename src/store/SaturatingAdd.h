#pragma once

namespace rh {

/// `total` + `amount`, held at INT_MIN or INT_MAX instead of wrapping round: for balances and counters that a
/// payment or a statistic adds to ("coins" 2147480000 plus a reward stays 2147483647).
int SaturatingAdd(int total, int amount);

} // namespace rh
