/*
 * Moves an object along a path in simulated frames and checks where it stands, which way it faces
 * and how often it reports reaching an end. The fixture's follower uses straight segments, so
 * distances can be worked out by hand; a test sets points and speed, calls Follow, then steps the
 * scene at 1/60 second a frame. The last test leaves the follower out and samples a curved path
 * directly.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/spline/SplineFollower.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rh {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct SplineFollowerTest : ::testing::Test {
    TestScene scene;
    GameObject& walker = scene.Create("Pasager");
    SplineFollower& follower = walker.AddComponent<SplineFollower>();
    int ends = 0;

    SplineFollowerTest() {
        follower.shape = SplineShape::Polyline;
        // Counts the end reports, so that a missing or repeated one shows.
        follower.on_end_reached = [this](SplineFollower&) { ++ends; };
    }
    Vector3 Position() const { return walker.transform().Position(); }
};

TEST_F(SplineFollowerTest, ReachesTheEndAtLengthOverSpeed) {
    // The length is 6 + 8 = 14, which takes 7 seconds or 420 frames at speed 2. The first 90
    // frames are 1.5 seconds, hence 3 units.
    follower.SetPoints({{0, 0, 0}, {6, 0, 0}, {6, 0, 8}});
    follower.speed = 2.0f;
    EXPECT_FLOAT_EQ(follower.length(), 14.0f);
    follower.Follow();
    scene.Step(90);
    ExpectNear(Position(), {3, 0, 0});
    ExpectNear(walker.transform().Forward(), {1, 0, 0});
    EXPECT_NEAR(follower.percent(), 3.0f / 14.0f, 1e-4f);

    scene.Step(329); // one frame short of 7 s
    EXPECT_TRUE(follower.running());
    EXPECT_EQ(ends, 0);
    scene.Step(1);
    EXPECT_FALSE(follower.running());
    EXPECT_EQ(ends, 1);
    ExpectNear(Position(), {6, 0, 8});
    ExpectNear(walker.transform().Forward(), {0, 0, 1});
    // A finished follower must not report its end again on later frames.
    scene.Step(60);
    EXPECT_EQ(ends, 1);
}

TEST_F(SplineFollowerTest, PauseAndAFrozenGameHoldTheWalker) {
    follower.SetPoints({{0, 0, 0}, {10, 0, 0}});
    follower.speed = 6.0f;
    follower.Follow();
    scene.Step(30);
    follower.Pause();
    scene.Step(30);
    ExpectNear(Position(), {3, 0, 0});
    // The follower is running again here, so it is the zero time scale alone that holds it for the
    // next 30 frames.
    follower.Resume();
    Time::SetTimeScale(0.0f);
    scene.Step(30);
    ExpectNear(Position(), {3, 0, 0});
    Time::SetTimeScale(1.0f);
    scene.Step(30);
    ExpectNear(Position(), {6, 0, 0});
    follower.Follow();
    ExpectNear(Position(), {0, 0, 0}); // Follow starts over
}

TEST_F(SplineFollowerTest, ModeDecidesWhatHappensAtTheEnd) {
    // The path is 10 long and the speed 10, so 90 frames cover 15 units: Once stops at 10, Loop
    // wraps to 5, and PingPong is on its way back at 5. In 150 frames PingPong covers 25 units:
    // out, back and 5 out again, so its return to the start counts as a second end.
    const struct {
        FollowMode mode;
        int frames;
        float x;
        float heading;
        bool running;
        int ends;
    } rows[] = {
        {FollowMode::Once, 90, 10.0f, 1.0f, false, 1},
        {FollowMode::Loop, 90, 5.0f, 1.0f, true, 1},
        {FollowMode::PingPong, 90, 5.0f, -1.0f, true, 1},
        {FollowMode::PingPong, 150, 5.0f, 1.0f, true, 2},
    };
    for (const auto& row : rows) {
        // The same follower serves every row, so its path, the count and the run all start over
        // here.
        follower.SetPoints({{0, 0, 0}, {10, 0, 0}});
        follower.speed = 10.0f;
        follower.mode = row.mode;
        ends = 0;
        follower.Follow();
        scene.Step(row.frames);
        const int mode = static_cast<int>(row.mode);
        EXPECT_NEAR(Position().x, row.x, 1e-3f) << mode << " after " << row.frames;
        EXPECT_NEAR(walker.transform().Forward().x, row.heading, 1e-3f) << mode << " after " << row.frames;
        EXPECT_EQ(follower.running(), row.running) << mode;
        EXPECT_EQ(ends, row.ends) << mode << " after " << row.frames;
    }
}

TEST_F(SplineFollowerTest, PathComesFromChildrenAndAMissingPathIsLogged) {
    LogCapture log;
    follower.Follow();
    EXPECT_FALSE(follower.running());
    EXPECT_TRUE(log.Contains("SplineFollower on \"Pasager\" has no path to follow"));

    GameObject& path = scene.Create("path");
    path.transform().SetPosition({100, 0, 0});
    // The children's positions are local to a parent at x = 100; the follower must take them as
    // world positions.
    scene.Create("p0", &path.transform()).transform().SetLocalPosition({0, 0, 0});
    scene.Create("p1", &path.transform()).transform().SetLocalPosition({0, 0, 5});
    follower.SetPointsFromChildren(path.transform());
    follower.Follow();
    ExpectNear(Position(), {100, 0, 0});
    // Takes effect at once, with no frame run in between.
    follower.SetPercent(1.0f);
    ExpectNear(Position(), {100, 0, 5});
}

TEST(SplinePath, CatmullRomPassesThroughItsPointsAndClosedPathsWrap) {
    const std::vector<Vector3> corners{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (const bool closed : {false, true}) {
        const SplinePath path(corners, closed, SplineShape::CatmullRom);
        for (const Vector3& corner : corners) {
            float nearest = 1e9f;
            // Samples lie 0.01 apart along the path, so one falls within about 0.005 of each
            // corner the curve truly passes through, inside the 0.01 allowed below.
            for (float d = 0.0f; d <= path.length(); d += 0.01f) {
                nearest = std::min(nearest, glm::length(path.PositionAt(d) - corner));
            }
            EXPECT_LT(nearest, 0.01f) << "closed " << closed;
        }
        EXPECT_GT(path.length(), closed ? 31.4f : 28.0f) << "no shorter than round the corners' circle";
    }
    const SplinePath ring(corners, true, SplineShape::CatmullRom);
    // A distance past the end of a closed path goes round again, and exactly one full length lands
    // on the first corner.
    ExpectNear(ring.PositionAt(ring.length() + 3.0f), ring.PositionAt(3.0f));
    ExpectNear(ring.PositionAt(ring.length()), corners[0]);
}

} // namespace
} // namespace rh
