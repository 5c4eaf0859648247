#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "traffic/RoadDriving.h"
#include "traffic/RoadFixture.h"

#include <functional>
#include <set>

namespace rh::test {
namespace {

using CarDriving = RoadFixture;

// Two laps of a square block: the car stays on its lane (near the line through its nodes, corners cut a little),
// stays upright on the ground, and keeps going.
TEST_F(CarDriving, DrivesALoopAndKeepsItsLane) {
    const std::vector<Waypoint*> loop = Loop(Vector3(-40.0f, 0.0f, -40.0f), 80.0f, 10.0f);
    std::vector<Vector3> path;
    for (const Waypoint* node : loop) {
        path.push_back(node->Position());
    }
    AI_Car& car = PlaceCar(*loop[1]);
    std::set<const Waypoint*> visited;
    float worst = 0.0f;
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int frame = 0; frame < 60 * 140; ++frame) {
        test_.Step(1);
        ASSERT_TRUE(car.go) << "removed at frame " << frame;
        visited.insert(car.curr_waypoint.Get());
        worst = std::max(worst, DistanceToPath(car.transform().Position(), path, true));
        lowest = std::min(lowest, car.transform().Position().y);
        highest = std::max(highest, car.transform().Position().y);
    }
    EXPECT_EQ(visited.size(), loop.size());
    EXPECT_LT(worst, 2.5f);
    EXPECT_GT(lowest, -0.3f);
    EXPECT_LT(highest, 1.0f);
    EXPECT_GT(car.transform().Up().y, 0.95f);
    EXPECT_GT(car.current_speed, 3.0f);
}

// The branch at a branching node is drawn when the car reaches the node before it, from the seeded generator: the
// same seed takes the same branch, and a few seeds take both. The signal shows the chosen side already.
TEST(CarBranching, TheChoiceFollowsTheSeedAndIsSignalledANodeEarly) {
    auto branch = [](std::uint32_t seed) {
        RoadWorld road(seed);
        Waypoint* fork = nullptr;
        Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 40), 10.0f, &fork);
        Waypoint& left = road.Road(Vector3(-8, 0, 48), Vector3(-40, 0, 56), 10.0f);
        Waypoint& right = road.Road(Vector3(8, 0, 48), Vector3(40, 0, 56), 10.0f);
        RoadWorld::Link(*fork, left);
        RoadWorld::Link(*fork, right);
        AI_Car& car = road.PlaceCar(start);
        bool signalled_left = false;
        bool signalled_right = false;
        const bool arrived = road.SimulateUntil(
            [&] {
                if (car.curr_waypoint.Get() == fork) {
                    signalled_left = signalled_left || car.blinking_left;
                    signalled_right = signalled_right || car.blinking_right;
                }
                return car.curr_waypoint.Get() == &left || car.curr_waypoint.Get() == &right;
            },
            30.0f);
        EXPECT_TRUE(arrived) << seed;
        const bool went_left = car.curr_waypoint.Get() == &left;
        EXPECT_EQ(signalled_left, went_left) << seed;
        EXPECT_EQ(signalled_right, !went_left) << seed;
        return went_left;
    };
    std::set<bool> outcomes;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const bool first = branch(seed);
        outcomes.insert(first);
        if (seed <= 2) {
            EXPECT_EQ(branch(seed), first) << seed;
        }
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

// The zone a node starts sets the speed the car settles at on a straight road.
TEST(CarZones, EachZoneSettlesAtItsLimit) {
    struct Row {
        const char* name;
        int zone;
    } rows[] = {{"normal", Waypoint::kNormal}, {"low speed", Waypoint::kLowSpeed}, {"highway", Waypoint::kHighway}};
    for (const Row& row : rows) {
        RoadWorld road;
        Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 900), 30.0f);
        Waypoint& second = *start.First();
        second.normal_speed_start = row.zone == Waypoint::kNormal;
        second.low_speed_start = row.zone == Waypoint::kLowSpeed;
        second.highway_start = row.zone == Waypoint::kHighway;
        AI_Car& car = road.PlaceCar(start);
        // The camera rides along, so the car is never far from it.
        for (int frame = 0; frame < 30 * 60; ++frame) {
            road.focus_->transform().SetPosition(car.transform().Position() + Vector3(0.0f, 10.0f, -20.0f));
            road.test_.Step(1);
        }
        ASSERT_TRUE(car.go) << row.name;
        EXPECT_EQ(car.zone, row.zone) << row.name;
        const float limit = row.zone == Waypoint::kNormal     ? 5.5f
                            : row.zone == Waypoint::kLowSpeed ? 2.0f
                                                              : car.hw_max_speed;
        EXPECT_NEAR(car.current_speed, limit, limit * 0.1f) << row.name;
    }
}

// The speed rule itself: the throttle picks the speed aimed at, the direction never changes.
TEST(CarSpeedRule, ThrottleBandsAimAtTheirSpeeds) {
    const float dt = 1.0f / 50.0f;
    struct Row {
        float throttle;
        float target;
        float settles_at;
    } rows[] = {{1.0f, 5.5f, 5.5f}, {0.4f, 2.0f, 4.5f}, {0.2f, 2.0f, 4.0f}, {0.0f, 5.5f, 0.0f}};
    for (const Row& row : rows) {
        Vector3 velocity(0.0f, 0.0f, 3.0f);
        for (int i = 0; i < 50 * 30; ++i) {
            velocity = road_driving::VelocityAfter(velocity, row.throttle, row.target, dt);
        }
        EXPECT_NEAR(glm::length(velocity), row.settles_at, 0.01f) << row.throttle;
        EXPECT_GE(velocity.z, 0.0f);
        EXPECT_NEAR(velocity.x, 0.0f, 1e-6f);
    }
    // A standing car is not moved by the rule.
    EXPECT_EQ(road_driving::VelocityAfter(Vector3(0.0f), 1.0f, 5.5f, dt), Vector3(0.0f));
}

// A knock that sets a car or a bike rolling backwards (bumped by the one in front) does not have it reverse at
// its speed: the backward motion fades and it drives on forwards along its road.
TEST(RoadVehicleKnock, RollingBackwardsItStopsAndDrivesOnForwards) {
    for (const bool bike : {false, true}) {
        RoadWorld road;
        Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
        road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 60.0f));
        RoadVehicle& user = bike ? static_cast<RoadVehicle&>(road.PlaceBike(start)) : road.PlaceCar(start);
        road.Simulate(8.0f);
        ASSERT_GT(user.current_speed, 3.0f) << bike;
        const float knocked_at = user.transform().Position().z;
        user.rigidbody->SetVelocity(Vector3(0.0f, 0.0f, -3.0f));
        float furthest_back = knocked_at;
        road.SimulateUntil(
            [&] {
                furthest_back = std::min(furthest_back, user.transform().Position().z);
                return false;
            },
            6.0f);
        EXPECT_GT(furthest_back, knocked_at - 2.0f) << bike << ": it reversed";
        EXPECT_GT(user.transform().Position().z, knocked_at + 2.0f) << bike << ": it should drive on";
        EXPECT_GT(user.rigidbody->velocity().z, 1.0f) << bike;
    }
}

} // namespace
} // namespace rh::test
