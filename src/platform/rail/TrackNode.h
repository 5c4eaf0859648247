#pragma once

#include "platform/rail/TrackTypes.h"

namespace rh {

enum class TrackNodeKind : std::uint8_t { Joint, Switch };

/// Where segment ends meet. A joint carries two ends straight through; a switch has a trunk and two branches:
/// a train coming from the trunk (a facing move) takes the branch the switch is set to, a train coming from
/// either branch (a trailing move) always runs onto the trunk, whatever the setting.
struct TrackNode {
    TrackNodeKind kind = TrackNodeKind::Joint;
    /// Joint: the two ends. Switch: trunk, left branch, right branch.
    TrackEnd ends[3];
    SwitchBranch state = SwitchBranch::Left;

    const TrackEnd& Trunk() const { return ends[0]; }
    const TrackEnd& Branch(SwitchBranch branch) const { return ends[branch == SwitchBranch::Left ? 1 : 2]; }
};

} // namespace rh
