#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/RoadFixture.h"
#include "traffic/TrafficCounts.h"

#include <set>

namespace rh::test {
namespace {

// The rider's state, or the one it is fading to.
std::string RiderState(const AI_Bike& bike) {
    const Animator& rider = *bike.driver_animator;
    return rider.IsInTransition(0) ? rider.GetNextStateName(0) : rider.GetCurrentStateName(0);
}

// Started with the session's band and count, the spawner places nothing at once; its passes then fill a ring road
// around the camera up to five bikes, never more, each one riding.
TEST(BikeSpawner, FillsTheBandFromTheFirstPassAndKeepsToFive) {
    RoadWorld road;
    const std::vector<Waypoint*> ring = road.Loop(Vector3(-200.0f, 0.0f, -200.0f), 400.0f, 20.0f);
    road.bikes_->waypoints.assign(ring.begin(), ring.end());
    road.bikes_->Go(road.session_, road.focus_, 150.0f, 300.0f, 5);
    EXPECT_EQ(road.bikes_->maxBikes, 5);
    EXPECT_TRUE(road.bikes_->LiveBikes().empty());
    std::size_t most = 0;
    road.SimulateUntil(
        [&] {
            most = std::max(most, road.bikes_->LiveBikes().size());
            return false;
        },
        40.0f);
    EXPECT_EQ(most, 5u);
    EXPECT_EQ(road.bikes_->totalBikes, static_cast<int>(road.bikes_->LiveBikes().size()));
    const TrafficCounts& counts = TrafficCounts::Current();
    EXPECT_EQ(counts.max_alive.bikes, 5);
    EXPECT_EQ(counts.spawned.bikes - counts.removed.bikes, road.bikes_->totalBikes);
    EXPECT_EQ(counts.spawned.cars, 0);
    for (const AI_Bike* bike : road.bikes_->LiveBikes()) {
        EXPECT_GT(bike->current_speed, 1.0f);
        EXPECT_GT(bike->transform().Up().y, 0.95f);
    }
    road.bikes_->KillAllCars();
    EXPECT_TRUE(road.bikes_->LiveBikes().empty());
    EXPECT_EQ(road.bikes_->totalBikes, 0);
}

// Behind a standing obstacle the bike stops short of it with its stop lamp on, and the rider puts a foot down
// once the speed falls below 1; when the obstacle goes, the bike rides on, lamp off, rider back on the pedals.
TEST(BikeObstacle, StopsBehindItWithTheStopLampAndTheRiderStanding) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 200), 10.0f);
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 40.0f));
    GameObject& block = road.test_.Create("parked");
    block.SetTag("Traffic");
    block.transform().SetPosition(Vector3(0.0f, 1.0f, 50.0f));
    block.AddComponent<BoxCollider>().size = Vector3(2.0f, 2.0f, 4.0f);
    AI_Bike& bike = road.PlaceBike(start);
    road.Simulate(2.0f);
    EXPECT_EQ(RiderState(bike), "scooter");
    EXPECT_FALSE(bike.stop->activeSelf());
    ASSERT_TRUE(road.SimulateUntil([&] { return bike.obstacle && bike.current_speed < 1.0f; }, 30.0f));
    road.Simulate(0.5f);
    EXPECT_TRUE(bike.stop->activeSelf());
    EXPECT_EQ(RiderState(bike), "scooter_stop");
    road.Simulate(3.0f);
    EXPECT_LT(bike.current_speed, 0.2f);
    EXPECT_LT(bike.transform().Position().z, 48.0f);
    EXPECT_GT(bike.transform().Position().z, 40.0f);
    EXPECT_EQ(bike.wheel_coll_r->brakeTorque, 200.0f);

    block.SetActive(false);
    ASSERT_TRUE(road.SimulateUntil([&] { return bike.current_speed > 3.0f; }, 20.0f));
    EXPECT_FALSE(bike.stop->activeSelf());
    EXPECT_EQ(RiderState(bike), "scooter");
    EXPECT_EQ(bike.wheel_coll_f->brakeTorque, 0.0f);
}

// A bike lifts the barrier of the volume it rides into and lowers it as it leaves, once each, without stopping.
TEST(BikeBarrier, OpensOnEnteringAndClosesOnLeaving) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 200), 10.0f);
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 40.0f));
    auto& barrier = road.Volume("barrier", Vector3(0, 0, 60.0f)).AddComponent<StubBarrier>();
    AI_Bike& bike = road.PlaceBike(start);
    ASSERT_TRUE(road.SimulateUntil([&] { return barrier.opened > 0; }, 30.0f));
    EXPECT_EQ(barrier.closed, 0);
    EXPECT_GT(bike.transform().Position().z, 50.0f);
    EXPECT_LT(bike.transform().Position().z, 62.0f);
    ASSERT_TRUE(road.SimulateUntil([&] { return barrier.closed > 0; }, 10.0f));
    EXPECT_GT(bike.transform().Position().z, 58.0f);
    road.Simulate(5.0f);
    EXPECT_EQ(barrier.opened, 1);
    EXPECT_EQ(barrier.closed, 1);
    EXPECT_GT(bike.current_speed, 3.0f);
}

// At a branching node a bike takes either branch as the seed draws it, never slowing for the junction and never
// lighting its stop lamp there.
TEST(BikeBranching, TakesARandomBranchWithoutTheJunctionSlowDown) {
    std::set<bool> outcomes;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RoadWorld road(seed);
        Waypoint* fork = nullptr;
        Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 40), 10.0f, &fork);
        Waypoint& left = road.Road(Vector3(-8, 0, 48), Vector3(-40, 0, 56), 10.0f);
        Waypoint& right = road.Road(Vector3(8, 0, 48), Vector3(40, 0, 56), 10.0f);
        fork->is_intersection = true;
        RoadWorld::Link(*fork, left);
        RoadWorld::Link(*fork, right);
        AI_Bike& bike = road.PlaceBike(start);
        bool slowed = false;
        bool lamp = false;
        const bool arrived = road.SimulateUntil(
            [&] {
                slowed =
                    slowed || bike.slowdown_on_intersection || (bike.inputTorque > 0.0f && bike.inputTorque < 0.3f);
                lamp = lamp || bike.stop->activeSelf();
                return bike.curr_waypoint.Get() == &left || bike.curr_waypoint.Get() == &right;
            },
            30.0f);
        ASSERT_TRUE(arrived) << seed;
        EXPECT_FALSE(slowed) << seed;
        EXPECT_FALSE(lamp) << seed;
        EXPECT_GT(bike.current_speed, 3.0f) << seed;
        outcomes.insert(bike.curr_waypoint.Get() == &left);
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

// Whether `user`'s obstacle list holds a part of `other`.
bool Sees(const RoadVehicle& user, const RoadVehicle& other) {
    for (const Ref<Collider>& entry : user.obstacles_in_front) {
        if (entry && entry->transform().IsChildOf(other.transform())) {
            return true;
        }
    }
    return false;
}

/// A car and a bike standing at a crossing of their roads, each with the other in its front volume: the car heads
/// along +x from the origin, the bike comes in from behind the car's right at 45 degrees, its nose just into the
/// car's lane ahead. `bike_first` places the bike first (so it has the lower handle).
struct Standoff {
    explicit Standoff(bool bike_first, bool car_at_give_way = false) {
        road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
        Waypoint& car_start = road.Road(Vector3(0, 0, 0), Vector3(100, 0, 0), 10.0f);
        Waypoint& bike_start = road.Road(bike_at, bike_at + heading * 80.0f, 10.0f);
        if (car_at_give_way) {
            GameObject& junction = road.test_.Create("CedeazaTrecerea");
            give_way = &junction.AddComponent<StubGiveWay>();
            give_way->busy = true;
            road.Volume("cedeaza_traffic", Vector3(0, 0, 0), 4.0f, &junction.transform());
        }
        if (bike_first) {
            bike = &road.PlaceBike(bike_start);
            car = &road.PlaceCar(car_start);
        } else {
            car = &road.PlaceCar(car_start);
            bike = &road.PlaceBike(bike_start);
        }
        road.Simulate(0.5f);
    }
    bool CarThrough() const { return car->transform().Position().x > 20.0f; }
    bool BikeThrough() const { return glm::dot(bike->transform().Position() - bike_at, heading) > 20.0f; }

    RoadWorld road;
    const Vector3 bike_at{3.5f, 0.0f, -1.2f};
    const Vector3 heading = glm::normalize(Vector3(-1.0f, 0.0f, 1.0f));
    AI_Car* car = nullptr;
    AI_Bike* bike = nullptr;
    StubGiveWay* give_way = nullptr;
};

// Standing nose to nose they would wait for each other for ever; the one with the lower handle goes first, then
// the other, and neither counts as stuck.
TEST(CarAndBike, StandingNoseToNoseInACrossingTheyDoNotWaitForEachOtherForEver) {
    for (const bool bike_first : {false, true}) {
        Standoff standoff(bike_first);
        ASSERT_TRUE(Sees(*standoff.car, *standoff.bike) && Sees(*standoff.bike, *standoff.car))
            << "the fixture should stand them nose to nose";
        EXPECT_TRUE(standoff.road.SimulateUntil([&] { return standoff.CarThrough() && standoff.BikeThrough(); }, 90.0f))
            << "bike first " << bike_first;
        standoff.road.Simulate(60.0f);
        EXPECT_EQ(TrafficCounts::Current().stuck, 0) << "bike first " << bike_first;
    }
}

// When a busy give-way point holds the car, the bike goes first whatever the handles say (the car could not use
// its turn); the car follows once the point lets it go.
TEST(CarAndBike, ACarHeldAtAGiveWayLetsTheBikeItFacesGoFirst) {
    for (const bool bike_first : {false, true}) {
        Standoff standoff(bike_first, true);
        ASSERT_TRUE(Sees(*standoff.car, *standoff.bike) && Sees(*standoff.bike, *standoff.car));
        ASSERT_TRUE(standoff.car->cedeaza_trecerea);
        EXPECT_TRUE(standoff.road.SimulateUntil([&] { return standoff.BikeThrough(); }, 30.0f))
            << "bike first " << bike_first;
        EXPECT_FALSE(standoff.CarThrough()) << "the car went past a busy give-way point";
        standoff.give_way->busy = false;
        EXPECT_TRUE(standoff.road.SimulateUntil([&] { return standoff.CarThrough(); }, 30.0f));
    }
}

} // namespace
} // namespace rh::test
