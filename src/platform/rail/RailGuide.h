#pragma once

#include "platform/core/Component.h"
#include "platform/rail/TrackTypes.h"

namespace rh {

/// A junction's guide: while its object is active it holds its switch on its branch. Of several active guides of
/// one switch the one activated last wins; when it goes inactive the latest other active one takes over, and
/// with none left the switch stays as it was. So activating one guide object and deactivating the other is what
/// sends the next train onto that branch. Uses OnEnable/OnDisable.
class RailGuide : public Component {
public:
    RailGuide() = default;
    RailGuide(TrackNodeId switch_node_id, SwitchBranch switch_branch)
        : switch_node(switch_node_id), branch(switch_branch) {}

    TrackNodeId switch_node = kNoTrackNode;
    SwitchBranch branch = SwitchBranch::Left;

    /// The switch this guide holds now, or none while inactive.
    TrackNodeId HeldSwitch() const { return held_node_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RailWorld;
    TrackNodeId held_node_ = kNoTrackNode;
};

} // namespace rh
