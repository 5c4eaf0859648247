/*
 * Searches the track graph for the cheapest drive to a goal with Dijkstra's algorithm, over states
 * that join a segment, a running direction, which end of the locomotive leads and how the state
 * began. FindRoute keeps the best known visit per state and a queue ordered by cost; when the goal
 * comes out of the queue, BuildRoute follows the stored predecessors back to the train and cuts
 * the passes into legs. BranchOnLeg reads from such a leg which branch it takes at a switch.
 */
#include "railway/TrackRoute.h"

#include "platform/rail/TrackNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>

namespace rh {

namespace {

// How a search state began on its segment: at the train, through a node at one end, or by a reversal on it.
enum class Entry : std::uint8_t { Start, Node, Reversal };

struct State {
    TrackSegmentId segment = kNoTrackSegment;
    bool increasing = true;
    bool forward = true;
    Entry entry = Entry::Node;
};

// The position is left out because the other fields fix it within one search: the train's place
// for Start, a segment end for Node, the clearance point for Reversal. The flags and the entry
// kind fit in the low four bits: segment 5, increasing, forward, entered by a node gives 1280 + 1
// + 2 + 4 = 1287.
std::uint64_t KeyOf(const State& state) {
    return (static_cast<std::uint64_t>(state.segment) << 8) | (state.increasing ? 1u : 0u) | (state.forward ? 2u : 0u) |
           (static_cast<std::uint64_t>(state.entry) << 2);
}

// A goal reached from a state is a node of the search of its own, past every real key.
constexpr std::uint64_t kGoalKey = ~std::uint64_t{0};

struct Visit {
    State state;
    float position = 0.0f; // where the state begins on its segment
    float cost = 0.0f;
    // Stays kGoalKey for a state the search began with; BuildRoute stops there.
    std::uint64_t previous = kGoalKey;
    bool done = false;
};

struct Queued {
    float cost;
    std::uint64_t key;
    bool operator>(const Queued& other) const { return cost > other.cost; }
};

// A goal exactly at `position` counts as ahead. With the goal at 30, a state that begins at 50
// reaches it only while running towards shrinking distance.
bool GoalAhead(const RouteGoal& goal, const State& state, float position) {
    if (state.segment != goal.location.segment) {
        return false;
    }
    if (goal.increasing && *goal.increasing != state.increasing) {
        return false;
    }
    if (goal.forward && *goal.forward != state.forward) {
        return false;
    }
    return state.increasing ? goal.location.distance >= position : goal.location.distance <= position;
}

// Walks the found states back from the goal and cuts them into legs where the direction changes.
TrackRoute BuildRoute(const TrackNetwork& network, const std::unordered_map<std::uint64_t, Visit>& visits,
                      std::uint64_t last, const RouteGoal& goal, float cost) {
    std::vector<TrackPass> passes;
    std::vector<bool> forward;
    // Goes backwards, so each pass takes its end from the one after it. For a start at 40 on a
    // segment of length 100, running up into a second one with the goal at 25, the passes come out
    // as 0 to 25, then 40 to 100, and are reversed below.
    float end = goal.location.distance;
    for (std::uint64_t key = last; key != kGoalKey;) {
        const Visit& visit = visits.at(key);
        passes.push_back({visit.state.segment, visit.position, end, visit.state.increasing});
        forward.push_back(visit.state.forward);
        // The state before ended where this one began: at a node (the segment end it left by) or, for a
        // reversal, at the same point of the same segment.
        if (visit.previous != kGoalKey) {
            const Visit& before = visits.at(visit.previous);
            const float length = network.Segment(before.state.segment).Length();
            end = visit.state.entry == Entry::Reversal ? visit.position : (before.state.increasing ? length : 0.0f);
        }
        key = visit.previous;
    }
    std::reverse(passes.begin(), passes.end());
    std::reverse(forward.begin(), forward.end());

    TrackRoute route;
    route.cost = cost;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (route.legs.empty() || route.legs.back().forward != forward[i]) {
            route.legs.push_back({.forward = forward[i], .passes = {}});
        }
        route.legs.back().passes.push_back(passes[i]);
    }
    return route;
}

} // namespace

float RouteLeg::Length() const {
    float length = 0.0f;
    for (const TrackPass& pass : passes) {
        length += pass.Length();
    }
    return length;
}

std::optional<TrackRoute> FindRoute(const TrackNetwork& network, const RouteStart& start, const RouteGoal& goal) {
    if (!network.IsValid(start.location.segment) || !network.IsValid(goal.location.segment)) {
        return std::nullopt;
    }
    std::unordered_map<std::uint64_t, Visit> visits;
    std::priority_queue<Queued, std::vector<Queued>, std::greater<>> queue;
    float goal_cost = 0.0f;
    std::uint64_t goal_previous = kGoalKey;

    const auto offer = [&](const State& state, float position, float cost, std::uint64_t previous) {
        const std::uint64_t key = KeyOf(state);
        auto [it, fresh] = visits.try_emplace(key);
        // A finished state is final and an equal cost gains nothing. A cheaper offer replaces the
        // visit but leaves the old queue entry behind, which the main loop drops when its cost
        // exceeds the visit's.
        if (!fresh && (it->second.done || it->second.cost <= cost)) {
            return;
        }
        it->second = Visit{state, position, cost, previous, false};
        queue.push({cost, key});
    };
    const auto offer_goal = [&](float cost, std::uint64_t previous) {
        if (goal_previous == kGoalKey || cost < goal_cost) {
            goal_cost = cost;
            goal_previous = previous;
            queue.push({cost, kGoalKey});
        }
    };

    // Standing, either way is free; rolling, the other way costs a stop and a change of direction.
    for (const bool increasing : {true, false}) {
        // Facing growing distance and still rolling forward, the increasing start costs 0 and the
        // decreasing one, which backs, costs kReversalCost.
        const bool forward = increasing == start.facing_increasing;
        const float cost = start.rolling_forward && *start.rolling_forward != forward ? kReversalCost : 0.0f;
        offer({start.location.segment, increasing, forward, Entry::Start}, start.location.distance, cost, kGoalKey);
    }

    while (!queue.empty()) {
        const Queued top = queue.top();
        queue.pop();
        if (top.key == kGoalKey) {
            if (top.cost > goal_cost) {
                continue;
            }
            return BuildRoute(network, visits, goal_previous, goal, goal_cost);
        }
        Visit& visit = visits.at(top.key);
        if (visit.done || top.cost > visit.cost) {
            continue;
        }
        visit.done = true;
        const State state = visit.state;
        const float position = visit.position;
        const float cost = visit.cost;
        const float length = network.Segment(state.segment).Length();
        const float weight = state.forward ? 1.0f : start.backing_cost;

        // The goal is queued rather than returned at once, since a state still waiting may lead to
        // it for less. This order relies on costs that never shrink along a path, so
        // `backing_cost` and `reverse_clearance` must not be negative.
        if (GoalAhead(goal, state, position)) {
            offer_goal(cost + weight * std::abs(goal.location.distance - position), top.key);
        }

        const TrackEnd leaving{state.segment, state.increasing ? SegmentSide::End : SegmentSide::Start};
        TrackEnd entered[2];
        const int count = network.NextCandidates(leaving, entered);
        const float to_end = state.increasing ? length - position : position;
        for (int i = 0; i < count; ++i) {
            // Entering by the Start side means running up from 0, entering by the End side running
            // down from the full length. Crossing a node leaves the locomotive's leading end as it
            // was.
            offer({entered[i].segment, entered[i].side == SegmentSide::Start, state.forward, Entry::Node},
                  entered[i].side == SegmentSide::Start ? 0.0f : network.Segment(entered[i].segment).Length(),
                  cost + weight * to_end, top.key);
        }

        // A reversal once the whole train has cleared the node it came through.
        if (state.entry == Entry::Node && length >= start.reverse_clearance) {
            const float turn = state.increasing ? start.reverse_clearance : length - start.reverse_clearance;
            offer({state.segment, !state.increasing, !state.forward, Entry::Reversal}, turn,
                  cost + weight * start.reverse_clearance + kReversalCost, top.key);
        }
    }
    return std::nullopt;
}

std::optional<SwitchBranch> BranchOnLeg(const TrackNetwork& network, const RouteLeg& leg, std::size_t from_pass,
                                        TrackNodeId node) {
    // The last pass has no successor to tell the branch, so it is not examined. Passing the node
    // from a branch side does not end the search: the leg may come back to it from the trunk.
    for (std::size_t k = from_pass; k + 1 < leg.passes.size(); ++k) {
        const TrackPass& pass = leg.passes[k];
        const TrackEnd leaving{pass.segment, pass.increasing ? SegmentSide::End : SegmentSide::Start};
        if (network.Segment(pass.segment).Node(leaving.side) != node) {
            continue;
        }
        const TrackNode& junction = network.Node(node);
        if (junction.kind != TrackNodeKind::Switch || !(junction.Trunk() == leaving)) {
            continue;
        }
        const TrackPass& next = leg.passes[k + 1];
        const TrackEnd entered{next.segment, next.increasing ? SegmentSide::Start : SegmentSide::End};
        if (junction.Branch(SwitchBranch::Left) == entered) {
            return SwitchBranch::Left;
        }
        if (junction.Branch(SwitchBranch::Right) == entered) {
            return SwitchBranch::Right;
        }
    }
    return std::nullopt;
}

} // namespace rh
