#include "platform/rail/TrackNetwork.h"
#include "railway/TrackRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace rh {
namespace {

std::vector<Vector3> Run(float x0, float x1, float z0, float z1) {
    std::vector<Vector3> points;
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        const float eased = t * t * (3.0f - 2.0f * t);
        points.emplace_back(x0 + (x1 - x0) * eased, 0.0f, z0 + (z1 - z0) * t);
    }
    return points;
}

// A trunk along +Z to a switch at z = 100; the left branch runs straight on, the right one shifts aside. Both
// branches end at buffer stops; a lone segment far away is joined to nothing.
struct Junction {
    TrackNetwork network;
    TrackSegmentId trunk = network.AddSegment(Run(0.0f, 0.0f, 0.0f, 100.0f));
    TrackSegmentId left = network.AddSegment(Run(0.0f, 0.0f, 100.0f, 300.0f));
    TrackSegmentId right = network.AddSegment(Run(0.0f, 10.0f, 100.0f, 300.0f));
    TrackSegmentId island = network.AddSegment(Run(500.0f, 500.0f, 0.0f, 50.0f));
    TrackNodeId junction =
        network.AddSwitch({trunk, SegmentSide::End}, {left, SegmentSide::Start}, {right, SegmentSide::Start});

    float Length(TrackSegmentId segment) const { return network.Segment(segment).Length(); }
};

// Reached whichever way.
RouteGoal At(TrackSegmentId segment, float distance) {
    return {.location = {segment, distance}, .increasing = std::nullopt, .forward = std::nullopt};
}

RouteStart StandingAt(TrackSegmentId segment, float distance, bool facing_increasing = true) {
    return {.location = {segment, distance},
            .facing_increasing = facing_increasing,
            .rolling_forward = {},
            .reverse_clearance = 40.0f};
}

TEST(TrackRoute, StraightAheadIsOneForwardLeg) {
    Junction j;
    const auto route = FindRoute(j.network, StandingAt(j.trunk, 20.0f), At(j.trunk, 70.0f));
    ASSERT_TRUE(route);
    ASSERT_EQ(route->legs.size(), 1u);
    EXPECT_TRUE(route->legs[0].forward);
    EXPECT_NEAR(route->cost, 50.0f, 0.01f);
    EXPECT_NEAR(route->legs[0].Length(), 50.0f, 0.01f);

    // Behind the train: backing is free while it stands, and costs a reversal while it rolls forward.
    RouteStart rolling = StandingAt(j.trunk, 20.0f);
    rolling.rolling_forward = true;
    for (const auto& [start, cost] : {std::pair{StandingAt(j.trunk, 20.0f), 0.0f}, std::pair{rolling, kReversalCost}}) {
        const auto back = FindRoute(j.network, start, At(j.trunk, 5.0f));
        ASSERT_TRUE(back);
        ASSERT_EQ(back->legs.size(), 1u);
        EXPECT_FALSE(back->legs[0].forward);
        EXPECT_NEAR(back->cost, 15.0f + cost, 0.01f);
    }
}

// From one branch to the other there is no way but back through the switch onto the trunk, clear of it, and
// forward again into the other branch: two legs, the second taking the right branch at the switch.
TEST(TrackRoute, FromBranchToBranchReversesClearOfTheSwitch) {
    Junction j;
    const auto route = FindRoute(j.network, StandingAt(j.left, 150.0f), At(j.right, 100.0f));
    ASSERT_TRUE(route);
    ASSERT_EQ(route->legs.size(), 2u);
    const RouteLeg& back = route->legs[0];
    const RouteLeg& ahead = route->legs[1];
    EXPECT_FALSE(back.forward);
    EXPECT_TRUE(ahead.forward);
    ASSERT_EQ(back.passes.size(), 2u);
    EXPECT_EQ(back.passes.back().segment, j.trunk);
    EXPECT_FALSE(back.passes.back().increasing);
    EXPECT_NEAR(back.passes.back().to, j.Length(j.trunk) - 40.0f, 0.01f) << "stops the clearance past the switch";
    EXPECT_NEAR(route->cost, 150.0f + 40.0f + 40.0f + 100.0f + kReversalCost, 0.01f);
    EXPECT_EQ(BranchOnLeg(j.network, ahead, 0, j.junction), SwitchBranch::Right);
    EXPECT_EQ(BranchOnLeg(j.network, back, 0, j.junction), std::nullopt) << "a trailing move chooses nothing";
}

// The way a goal must be reached decides the route: backing onto a point from beyond it needs the train to
// drive past, reverse and come back; without a loop to turn on, the locomotive never faces the other way.
TEST(TrackRoute, GoalReachedTheWayItAsks) {
    Junction j;
    const RouteStart start = StandingAt(j.trunk, 20.0f);
    struct Case {
        const char* name;
        RouteGoal goal;
        std::size_t legs; // 0: no route
    };
    const Case cases[] = {
        {"front first along the trunk", {{j.trunk, 70.0f}, true, true}, 1},
        {"backing towards the trunk's start, from beyond", {{j.trunk, 70.0f}, false, false}, 2},
        {"backing along growing distance needs the train turned", {{j.trunk, 70.0f}, true, false}, 0},
        {"front first towards the start needs it turned", {{j.trunk, 70.0f}, false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto route = FindRoute(j.network, start, c.goal);
        ASSERT_EQ(route.has_value(), c.legs > 0);
        if (!route) {
            continue;
        }
        EXPECT_EQ(route->legs.size(), c.legs);
        EXPECT_EQ(route->legs.back().forward, *c.goal.forward);
        const TrackPass& end = route->legs.back().passes.back();
        EXPECT_EQ(end.segment, j.trunk);
        EXPECT_EQ(end.increasing, *c.goal.increasing);
        EXPECT_NEAR(end.to, 70.0f, 0.01f);
    }
}

// On a loop a goal just behind the train is reached by backing, unless backing is dear (a locomotive pushing
// its wagons): then the way round, front first.
TEST(TrackRoute, DearBackingGoesRoundTheLoop) {
    constexpr float kRadius = 100.0f;
    const auto arc = [&](float from, float to) {
        std::vector<Vector3> points;
        for (int i = 0; i <= 64; ++i) {
            const float angle = from + (to - from) * static_cast<float>(i) / 64.0f;
            points.emplace_back(kRadius * std::cos(angle), 0.0f, kRadius * std::sin(angle));
        }
        return points;
    };
    TrackNetwork network;
    const TrackSegmentId east = network.AddSegment(arc(0.0f, 3.14159265f));
    const TrackSegmentId west = network.AddSegment(arc(3.14159265f, 6.28318531f));
    network.Join({east, SegmentSide::End}, {west, SegmentSide::Start});
    network.Join({west, SegmentSide::End}, {east, SegmentSide::Start});
    const float half = network.Segment(east).Length();

    RouteStart start = StandingAt(east, 150.0f);
    const RouteGoal goal = At(east, 50.0f);
    for (const auto& [backing_cost, forward, cost] :
         {std::tuple{1.0f, false, 100.0f}, std::tuple{8.0f, true, 2.0f * half - 100.0f}}) {
        SCOPED_TRACE(backing_cost);
        start.backing_cost = backing_cost;
        const auto route = FindRoute(network, start, goal);
        ASSERT_TRUE(route);
        ASSERT_EQ(route->legs.size(), 1u);
        EXPECT_EQ(route->legs[0].forward, forward);
        EXPECT_NEAR(route->cost, cost, 0.5f);
    }
}

TEST(TrackRoute, UnreachableGoalHasNoRoute) {
    Junction j;
    EXPECT_FALSE(FindRoute(j.network, StandingAt(j.trunk, 20.0f), At(j.island, 10.0f)));
    EXPECT_FALSE(FindRoute(j.network, StandingAt(j.trunk, 20.0f), At(99, 10.0f)));
}

} // namespace
} // namespace rh
