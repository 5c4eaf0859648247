#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "traffic/RoadBox.h"
#include "traffic/RoadFixture.h"
#include "traffic/TrafficCounts.h"

namespace rh::test {
namespace {

using CarSpawner = RoadFixture;

// Far from the focus the car gives itself back to the pool at its next 3-second check; a later pass places a car
// in the band around the focus again.
TEST_F(CarSpawner, ACarOutsideTheBandGoesBackToThePoolAndTheNextPassReplacesIt) {
    const std::vector<Waypoint*> loop = Loop(Vector3(-40.0f, 0.0f, -40.0f), 80.0f, 10.0f);
    traffic_->waypoints.assign(loop.begin(), loop.end());
    traffic_->minimumDistance = 20.0f;
    traffic_->maximumDistance = 120.0f;
    traffic_->maxCars = 1;
    AI_Car& car = PlaceCar(*loop[2]);
    ASSERT_EQ(traffic_->totalCars, 1);
    Simulate(4.0f);
    ASSERT_TRUE(car.go);
    // The camera moves away: beyond the removal distance of 250.
    focus_->transform().SetPosition(Vector3(600.0f, 10.0f, 0.0f));
    ASSERT_TRUE(SimulateUntil([&] { return !car.go; }, 4.0f));
    EXPECT_FALSE(car.gameObject().activeSelf());
    EXPECT_FALSE(ObjectPool::Get("Traffic").IsSpawned(&car.gameObject()));
    EXPECT_EQ(traffic_->totalCars, 0);
    EXPECT_EQ(TrafficCounts::Current().removed.cars, 1);
    // Back near the loop, the passes fill the band again.
    focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    ASSERT_TRUE(SimulateUntil([&] { return traffic_->totalCars == 1; }, 30.0f));
    ASSERT_EQ(traffic_->LiveCars().size(), 1u);
    const float d = glm::length(traffic_->LiveCars().front()->transform().Position() - focus_->transform().Position());
    EXPECT_GT(d, 15.0f);
    EXPECT_LT(d, 125.0f);
    EXPECT_EQ(TrafficCounts::Current().spawned.cars, 2);
}

// The start-up fill places a few cars a frame, so the scene's first frame stays short, and the next frames carry it
// on until the band around the focus holds what it can.
TEST_F(CarSpawner, TheStartUpFillSpreadsItsCarsOverTheFirstFrames) {
    const std::vector<Waypoint*> loop = Loop(Vector3(-30.0f, 0.0f, -30.0f), 60.0f, 10.0f);
    traffic_->waypoints.assign(loop.begin(), loop.end());
    traffic_->maxCars = 10;
    traffic_->SpawnAroundPlayer();
    EXPECT_EQ(traffic_->totalCars, 3);
    Simulate(0.5f);
    EXPECT_GT(traffic_->totalCars, 3);
    EXPECT_EQ(TrafficCounts::Current().spawned.cars, traffic_->totalCars);
}

// A car that reaches a node without successors is given back in that physics step; no spawn list entry without
// successors is ever used.
TEST_F(CarSpawner, ADeadEndRemovesTheCarAndIsNeverASpawnPoint) {
    Waypoint* end = nullptr;
    Waypoint& start = Road(Vector3(0, 0, 0), Vector3(0, 0, 60), 10.0f, &end);
    AI_Car& car = PlaceCar(start);
    // The dead end becomes the current node as the car reaches the node before it, and the car goes at once.
    ASSERT_TRUE(SimulateUntil([&] { return !car.go; }, 30.0f));
    EXPECT_EQ(car.curr_waypoint.Get(), end);
    EXPECT_LT(glm::length(car.transform().Position() - end->Position()), 10.0f + 5.0f);
    EXPECT_EQ(traffic_->totalCars, 0);

    traffic_->waypoints = {end};
    traffic_->minimumDistance = 0.0f;
    traffic_->maximumDistance = 1000.0f;
    for (int pass = 0; pass < 10; ++pass) {
        traffic_->SpawnAroundPlayer();
        traffic_->MyUpdate();
    }
    EXPECT_EQ(traffic_->totalCars, 0);
}

TEST_F(CarSpawner, PausedPassesPlaceNothingAndKillAllCarsEmptiesTheRoads) {
    const std::vector<Waypoint*> loop = Loop(Vector3(-60.0f, 0.0f, -60.0f), 120.0f, 10.0f);
    traffic_->waypoints.assign(loop.begin(), loop.end());
    traffic_->minimumDistance = 0.0f;
    traffic_->maximumDistance = 200.0f;
    SessionFlags::paused = true;
    Simulate(5.0f);
    EXPECT_EQ(traffic_->totalCars, 0);
    SessionFlags::paused = false;
    ASSERT_TRUE(SimulateUntil([&] { return traffic_->totalCars >= 2; }, 20.0f));
    traffic_->KillAllCars();
    EXPECT_EQ(traffic_->totalCars, 0);
    EXPECT_TRUE(traffic_->LiveCars().empty());
}

// The clear radius: 15 around a node, 30 around a highway start, against the cabins ("Traffic").
TEST_F(CarSpawner, TheClearRadiusDoublesAtHighwayStarts) {
    Waypoint& start = Road(Vector3(0, 0, 0), Vector3(0, 0, 100), 10.0f);
    PlaceCar(start);
    for (AI_Car* car : traffic_->LiveCars()) {
        car->go = false; // parked where it was placed
    }
    Simulate(0.1f);
    struct Row {
        float distance;
        bool highway;
        bool blocked;
    } rows[] = {{10.0f, false, true}, {20.0f, false, false}, {20.0f, true, true}, {35.0f, true, false}};
    for (const Row& row : rows) {
        GameObject& probe = test_.Create("probe");
        probe.transform().SetPosition(Vector3(row.distance, 0.2f, 0.0f));
        EXPECT_EQ(traffic_->CheckSomethingNear(probe.transform(), row.highway), row.blocked)
            << row.distance << (row.highway ? " highway" : "");
    }
}

// `Go` takes the number of cars from the device range (the store holds -1 to 3).
TEST(CarSpawnerGo, MaxCarsFollowsTheDeviceRange) {
    const struct {
        int range;
        int cars;
    } rows[] = {{-1, 5}, {0, 10}, {1, 10}, {2, 10}, {3, 15}};
    for (const auto& row : rows) {
        TestScene test;
        Preferences::Use(MakeMemoryStore());
        Level::SetDeviceRange(row.range);
        GameObject& object = test.Create("AI_Traffic");
        auto& traffic = object.AddComponent<AI_Traffic>();
        auto& session = object.AddComponent<StubSession>();
        traffic.Go(&session, &test.Create("camera"), 150.0f, 300.0f, true);
        EXPECT_EQ(traffic.maxCars, row.cars) << row.range;
        EXPECT_EQ(traffic.minimumDistance, 150.0f);
        EXPECT_EQ(traffic.maximumDistance, 300.0f);
        EXPECT_FALSE(traffic.allow_trucks);
        Preferences::Reset();
    }
}

// The run's figures: a car that drives into a building's box counts as an overlap once, and a car standing against
// a wall with nothing holding it counts as stuck after 60 seconds.
TEST_F(CarSpawner, TheWatchCountsABuildingOverlapAndAStuckCar) {
    Waypoint& start = Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
    traffic_->building_boxes.push_back({Vector3(0.0f, 5.0f, 60.0f), Vector3(3.0f, 5.0f, 3.0f), 30.0f});
    GameObject& wall = test_.Create("wall");
    wall.transform().SetPosition(Vector3(0.0f, 1.5f, 120.0f));
    wall.AddComponent<BoxCollider>().size = Vector3(8.0f, 3.0f, 1.0f);
    focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 100.0f));
    AI_Car& car = PlaceCar(start);
    ASSERT_TRUE(SimulateUntil([&] { return car.transform().Position().z > 70.0f; }, 30.0f));
    EXPECT_EQ(TrafficCounts::Current().overlaps, 1);
    Simulate(30.0f);
    EXPECT_LT(car.current_speed, 0.5f);
    EXPECT_EQ(TrafficCounts::Current().stuck, 0);
    Simulate(40.0f);
    EXPECT_EQ(TrafficCounts::Current().stuck, 1);
    EXPECT_EQ(TrafficCounts::Current().overlaps, 1);
}

TEST(RoadBoxes, OverlapTestsTheTurnedBoxes) {
    const struct {
        const char* name;
        RoadBox other;
        bool overlaps;
    } rows[] = {
        {"same place", {Vector3(0.0f), Vector3(1.0f, 1.0f, 2.0f), 0.0f}, true},
        {"side by side", {Vector3(2.1f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 2.0f), 0.0f}, false},
        {"nose to tail", {Vector3(0.0f, 0.0f, 3.9f), Vector3(1.0f, 1.0f, 2.0f), 0.0f}, true},
        {"above", {Vector3(0.0f, 2.1f, 0.0f), Vector3(1.0f, 1.0f, 2.0f), 0.0f}, false},
        // Their boxes along the world axes meet, but turned 45 degrees the bodies miss.
        {"turned clear", {Vector3(3.0f, 0.0f, 3.0f), Vector3(1.0f, 1.0f, 2.0f), 45.0f}, false},
        {"turned into", {Vector3(1.6f, 0.0f, 1.6f), Vector3(1.0f, 1.0f, 2.0f), 45.0f}, true},
    };
    const RoadBox car{Vector3(0.0f), Vector3(1.0f, 1.0f, 2.0f), 0.0f};
    for (const auto& row : rows) {
        EXPECT_EQ(car.Overlaps(row.other), row.overlaps) << row.name;
        EXPECT_EQ(row.other.Overlaps(car), row.overlaps) << row.name;
    }
}

} // namespace
} // namespace rh::test
