#pragma once

#include "platform/rail/TrackTypes.h"

#include <optional>
#include <vector>

namespace rh {

class TrackNetwork;

/// One pass over a segment: from `from` to `to` (distances along it), running towards growing distance or not.
struct TrackPass {
    TrackSegmentId segment = kNoTrackSegment;
    float from = 0.0f;
    float to = 0.0f;
    bool increasing = true;

    float Length() const { return to >= from ? to - from : from - to; }
    /// How far `distance` lies ahead of the pass's end (negative: not yet there).
    float Beyond(float distance) const { return increasing ? distance - to : to - distance; }
};

/// A stretch driven without changing direction: the passes in order, and whether the locomotive runs with its
/// front ahead (`forward`) or backs along it.
struct RouteLeg {
    bool forward = true;
    std::vector<TrackPass> passes;

    float Length() const;
};

/// Where a route has to end: a track location, optionally reached running a given way along the segment there
/// and with the locomotive's front or back ahead.
struct RouteGoal {
    TrackLocation location;
    /// Reached while running towards growing distance (true) or shrinking distance (false); none: either.
    std::optional<bool> increasing;
    /// Reached front first (true) or backing (false); none: either.
    std::optional<bool> forward;
};

/// Where the train stands and what the search may assume about it.
struct RouteStart {
    TrackLocation location;
    /// The locomotive faces towards growing distance along its segment.
    bool facing_increasing = true;
    /// While it is still rolling, the way it rolls (front first or backing): starting the other way costs a
    /// reversal. None: standing, either way is free.
    std::optional<bool> rolling_forward;
    /// How far a reversal must run past the switch it comes through before it stops to change direction: the
    /// train's length with a margin.
    float reverse_clearance = 60.0f;
    /// Each unit driven backing counts this many: a locomotive pushing its wagons has a fraction of its pull,
    /// so it backs them only a short way.
    float backing_cost = 1.0f;
};

/// A route over the track graph, in legs split where the train changes direction.
struct TrackRoute {
    std::vector<RouteLeg> legs;
    /// What the search minimised: the length, each reversal and the backing weighed as `RouteStart` says.
    float cost = 0.0f;

    bool empty() const { return legs.empty(); }
};

/// How a reversal is weighed against driving on: a detour shorter than this is preferred to one more change of
/// direction.
inline constexpr float kReversalCost = 400.0f;

/// The cheapest route from `start` to `goal` over every branch (the switch settings are what the driver asks
/// for on the way, so they are not taken as given); a reversal is allowed on any segment long enough to clear
/// the switch behind it. None when the goal cannot be reached.
std::optional<TrackRoute> FindRoute(const TrackNetwork& network, const RouteStart& start, const RouteGoal& goal);

/// The branch a route takes at the next facing switch of `node` along `leg` from pass `from_pass` on, if the leg
/// runs through that switch from its trunk.
std::optional<SwitchBranch> BranchOnLeg(const TrackNetwork& network, const RouteLeg& leg, std::size_t from_pass,
                                        TrackNodeId node);

} // namespace rh
