/*
 * Checks the shape of single track segments against curves known in closed form, then the way a
 * network joins, switches and searches them. Control points go through
 * TrackSegment::FromControlPoints() or TrackNetwork::AddSegment(), and the results are sampled by
 * distance along the rails. The network tests join segment ends by id and side, then follow them
 * with a TrackPath or ask for the next end. The tests build their own segments or networks, so
 * they share no state; where no formula exists, the answer is compared with a brute-force search.
 */
#include "RailTestKit.h"
#include "platform/rail/TrackNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace rh {
namespace {

using test::ArcPoints;
using test::Heading;
using test::StraightPoints;

// Returns degrees. The clamp is needed because rounding can push the dot product of two nearly
// equal directions just past 1, where acos gives NaN. Neither vector may have zero length, as it
// could not be normalised.
float AngleBetween(const Vector3& a, const Vector3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * Mathf::kRad2Deg;
}

TEST(TrackSegment, FollowsItsControlPointsAtEvenDistances) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        TrackSegment::EndDirections directions;
        float length;
        std::function<float(const Vector3&)> off_curve; // distance from the intended curve
    };
    const Vector3 centre(150, 0, 0);
    // The arc starts at the origin heading along +z and turns towards +x, so its centre lies one
    // radius to the side, at x = 150. The length is taken in three dimensions, so a stray height
    // counts as an error too.
    auto off_circle = [centre](const Vector3& p) { return std::abs(glm::length(p - centre) - 150.0f); };
    const TrackSegment::EndDirections quarter_turn{Heading(0.0f), Heading(90.0f)};
    const std::vector<Case> cases = {
        {"straight",
         StraightPoints({0, 0, 0}, 0.0f, 300.0f),
         {},
         300.0f,
         [](const Vector3& p) { return std::abs(p.x); }},
        {"quarter circle, points 10 apart", ArcPoints({0, 0, 0}, 0.0f, 150.0f, 90.0f), quarter_turn,
         150.0f * 1.5707963f, off_circle},
        {"quarter circle, points 40 apart", ArcPoints({0, 0, 0}, 0.0f, 150.0f, 90.0f, 40.0f), quarter_turn,
         150.0f * 1.5707963f, off_circle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackSegment segment = TrackSegment::FromControlPoints(c.points, c.directions);
        // The tolerance is 0.2 % of the length: 0.6 for the straight and about 0.47 for the
        // quarter circles, which are 235.6 long.
        EXPECT_NEAR(segment.Length(), c.length, c.length * 0.002f);
        EXPECT_LT(glm::length(segment.PositionAt(0.0f) - c.points.front()), 1e-4f);
        EXPECT_LT(glm::length(segment.PositionAt(segment.Length()) - c.points.back()), 1e-3f);
        for (float s = 0.0f; s + 0.5f <= segment.Length(); s += 0.5f) {
            ASSERT_LT(c.off_curve(segment.PositionAt(s)), 0.15f) << "at " << s;
            // Distance along the rails is distance travelled: half a unit of it moves half a unit.
            ASSERT_NEAR(glm::length(segment.PositionAt(s + 0.5f) - segment.PositionAt(s)), 0.5f, 0.002f) << "at " << s;
            // A chord centred on s is parallel to a circle's tangent at s, so it serves as the
            // reference direction without using TangentAt().
            const Vector3 chord = segment.PositionAt(s + 0.05f) - segment.PositionAt(s - 0.05f);
            ASSERT_LT(AngleBetween(segment.TangentAt(s), chord), 0.05f) << "tangent at " << s;
        }
    }
}

TEST(TrackSegment, HeightFollowsTheProfileWithTheRailsSquareToIt) {
    // A 2 % climb round a curve, then a crest: level, up 4 over 200, level again.
    const std::vector<Vector3> climb = [] {
        std::vector<Vector3> points = ArcPoints({0, 0, 0}, 0.0f, 300.0f, 40.0f);
        float run = 0.0f;
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Only the plan distance is added up. The previous point already has its height, and
            // counting it would make the grade differ from 2 %.
            run += glm::length(Vector3(points[i].x - points[i - 1].x, 0, points[i].z - points[i - 1].z));
            points[i].y = 0.02f * run;
        }
        return points;
    }();
    const TrackSegment segment =
        TrackSegment::FromControlPoints(climb, {.start = Heading(0.0f) + Vector3(0, 0.02f, 0), .end = std::nullopt});
    for (float s = 0.0f; s <= segment.Length(); s += 3.0f) {
        const TrackPose pose = segment.PoseAt(s);
        // Here s runs along the slope, so it is divided by sqrt(1 + 0.02 * 0.02) to get the plan
        // distance. At s = 200 that is 199.96, which gives a height of 3.9992.
        ASSERT_NEAR(pose.position.y, 0.02f * s / std::sqrt(1.0f + 0.0004f), 0.01f) << "at " << s;
        ASSERT_NEAR(pose.tangent.y / glm::length(Vector3(pose.tangent.x, 0, pose.tangent.z)), 0.02f, 1e-3f);
        ASSERT_NEAR(glm::dot(pose.up, pose.tangent), 0.0f, 1e-5f);
        ASSERT_GT(pose.up.y, 0.999f);
    }

    const std::vector<Vector3> crest = {{0, 0, 0}, {0, 0, 100}, {0, 4, 300}, {0, 4, 400}};
    const TrackSegment hump = TrackSegment::FromControlPoints(crest);
    // Starting from zero makes the first pass check that the hump begins level.
    float previous_grade = 0.0f;
    for (float s = 0.0f; s <= hump.Length(); s += 1.0f) {
        const Vector3 tangent = hump.TangentAt(s);
        const float grade = tangent.y / tangent.z;
        ASSERT_GT(grade, -1e-3f) << "the climb never dips, at " << s;
        // Straight lines between the points would make the grade jump by 0.02 at the foot and at
        // the top, ten times this limit.
        ASSERT_LT(std::abs(grade - previous_grade), 0.002f) << "the grade changes smoothly, at " << s;
        previous_grade = grade;
    }
    EXPECT_NEAR(hump.PositionAt(hump.Length()).y, 4.0f, 1e-3f);
}

// Walks a run of joined segments in small steps and checks that position and heading never jump.
TEST(TrackNetwork, PositionAndHeadingAreContinuousAcrossJoints) {
    TrackNetwork network;
    std::vector<Vector3> curve = ArcPoints({0, 0, 100}, 0.0f, 120.0f, 60.0f);
    const Vector3 curve_end = curve.back();
    const TrackSegmentId a = network.AddSegment(StraightPoints({0, 0, 0}, 0.0f, 100.0f));
    const TrackSegmentId b = network.AddSegment(curve, {.start = Heading(0.0f), .end = Heading(60.0f)});
    // The third segment is laid from its far end back towards the curve: joined end to end.
    const std::vector<Vector3> back_towards = StraightPoints(curve_end + Heading(60.0f) * 80.0f, 240.0f, 80.0f);
    const TrackSegmentId c = network.AddSegment(back_towards);
    network.Join({a, SegmentSide::End}, {b, SegmentSide::Start});
    network.Join({b, SegmentSide::End}, {c, SegmentSide::End});

    TrackPath path = TrackPath::Through(network, {a, 0.0f}, false, 0.0);
    // Far more is asked for than the rails offer. Cover() reports false, yet the path keeps what
    // it could reach, and the rest of the test walks that part.
    ASSERT_TRUE(path.Cover(network, 0.0, 1000.0) == false) << "the run ends at a buffer stop";
    // The arc is 120 * 1.047, about 125.7, so the three parts add up to about 305.7.
    EXPECT_NEAR(path.End(), 100.0 + 120.0 * 1.0471976 + 80.0, 0.5);
    TrackPose previous = path.PoseAt(network, 0.0);
    constexpr double kStepAlong = 0.05;
    for (double at = kStepAlong; at <= path.End(); at += kStepAlong) {
        // The last segment is run from its end to its start, so the path has to reverse the
        // tangent there; without that, the heading would jump by 180 degrees at the second joint.
        const TrackPose pose = path.PoseAt(network, at);
        ASSERT_NEAR(glm::length(pose.position - previous.position), kStepAlong, 0.002) << "at " << at;
        // 120-unit radius turns 0.024 degrees per 0.05 units.
        ASSERT_LT(AngleBetween(pose.tangent, previous.tangent), 0.05f) << "at " << at;
        previous = pose;
    }
    EXPECT_LT(glm::length(path.PoseAt(network, path.End()).position - StraightPoints(curve_end, 60.0f, 80.0f).back()),
              1e-3f);
}

TEST(TrackNetwork, SwitchesRouteFacingMovesAndPassTrailingOnes) {
    TrackNetwork network;
    const test::Junction junction = test::BuildJunction(network);
    // The same type names the end a train runs out of and the end it comes in by. A branch touches
    // the switch with its Start, the trunk with its End.
    const TrackEnd from_trunk{junction.trunk, SegmentSide::End};
    const TrackEnd from_left{junction.left, SegmentSide::Start};
    const TrackEnd from_right{junction.right, SegmentSide::Start};
    struct Case {
        const char* name;
        SwitchBranch state;
        TrackEnd leaving;
        TrackEnd entered;
    };
    const Case cases[] = {
        {"facing, set left", SwitchBranch::Left, from_trunk, from_left},
        {"facing, set right", SwitchBranch::Right, from_trunk, from_right},
        {"trailing from the left, set right", SwitchBranch::Right, from_left, from_trunk},
        {"trailing from the right, set left", SwitchBranch::Left, from_right, from_trunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.SetSwitch(junction.node, c.state);
        EXPECT_EQ(network.Next(c.leaving), c.entered);
    }
    EXPECT_FALSE(network.Next({junction.trunk, SegmentSide::Start})) << "the trunk's far end is a buffer stop";
    TrackEnd candidates[2];
    // The last case left the switch set to the left, yet both branches are counted: candidates do
    // not depend on the setting. The array must have room for both.
    EXPECT_EQ(network.NextCandidates(from_trunk, candidates), 2);
}

// A network as large as the game's (50 km in 2000 segments) answers nearest-point queries exactly as a search of
// every stretch of rail would.
TEST(TrackNetwork, NearestPointMatchesAnExhaustiveSearchOnALargeNetwork) {
    TrackNetwork network;
    // The fixed seed repeats the same network and queries on each run. Another standard library
    // may draw other numbers, which does no harm because the expected answers are computed from
    // the network itself.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wiggle(-15.0f, 15.0f);
    // 40 gently curving lines 200 apart, each 1250 long in 50 segments.
    for (int line = 0; line < 40; ++line) {
        Vector3 at(static_cast<float>(line) * 200.0f, 0.0f, 0.0f);
        for (int piece = 0; piece < 50; ++piece) {
            const Vector3 next(static_cast<float>(line) * 200.0f + wiggle(random), 0.0f, at.z + 25.0f);
            network.AddSegment({at, (at + next) * 0.5f + Vector3(wiggle(random) * 0.1f, 0, 0), next});
            // The next piece starts where this one stopped, so a line has no gaps. Since z
            // advances by exactly 25, 2000 pieces come to at least 50000 units, and the sideways
            // wiggle adds the rest.
            at = next;
        }
    }
    ASSERT_EQ(network.SegmentCount(), 2000u);
    EXPECT_GT(network.TotalLength(), 50000.0);

    // The queries reach past the outer lines and past both ends of the rails, so nearest points at
    // the edge of the network are covered as well.
    std::uniform_real_distribution<float> x(-100.0f, 8000.0f);
    std::uniform_real_distribution<float> z(-50.0f, 1300.0f);
    for (int query = 0; query < 100; ++query) {
        const Vector3 point(x(random), wiggle(random), z(random));
        float best = 1e9f;
        for (TrackSegmentId id = 0; id < network.SegmentCount(); ++id) {
            const auto samples = network.Segment(id).Samples();
            for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
                const Vector3 ab = samples[i + 1] - samples[i];
                // Projects the point onto the stretch and clamps to its ends, so a point beyond
                // either end is measured to that end. Two equal neighbouring samples would divide
                // by zero here.
                const float f = std::clamp(glm::dot(point - samples[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                best = std::min(best, glm::length(point - (samples[i] + ab * f)));
            }
        }
        // The worst query lies roughly 220 from the rails, 200 beyond the last line plus the
        // wiggle and the overshoot in z, so a reach of 500 must find something.
        const auto nearest = network.Nearest(point, 500.0f);
        ASSERT_TRUE(nearest.has_value()) << "query " << query;
        ASSERT_NEAR(nearest->distance, best, 1e-3f) << "query " << query;
        // The answer holds the point twice, as a position and as a place on the network, and the
        // two must agree.
        ASSERT_LT(glm::length(network.PoseAt(nearest->location).position - nearest->position), 0.01f);
    }
    EXPECT_FALSE(network.Nearest({4000, 0, 5000}, 100.0f)) << "nothing within reach";
}

} // namespace
} // namespace rh
