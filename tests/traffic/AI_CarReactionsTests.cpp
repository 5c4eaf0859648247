#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "store/SessionFlags.h"
#include "traffic/AI_Human.h"
#include "traffic/CheckLane.h"
#include "traffic/Lane.h"
#include "traffic/RoadBox.h"
#include "traffic/RoadFixture.h"

#include <algorithm>
#include <functional>

namespace rh::test {
namespace {

// Where a stop place's volume stands on the fixture's straight road, and where the road goes past it.
constexpr float kStopAt = 60.0f;
constexpr float kBeyond = 90.0f;

/// One kind of stop place: how the test builds it on the road at `kStopAt`, and how it lets the car go.
struct StopPlace {
    const char* name;
    std::function<std::function<void()>(RoadWorld&)> build;
};

const StopPlace kStopPlaces[] = {
    {"red signal",
     [](RoadWorld& road) -> std::function<void()> {
         GameObject& head = road.Volume("semaforOff", Vector3(0, 0, kStopAt));
         auto& signal = head.AddComponent<StubSignal>();
         return [&head, &signal] {
             signal.on = true;
             head.SetTag("semaforOn");
         };
     }},
    {"closed level crossing",
     [](RoadWorld& road) -> std::function<void()> {
         GameObject& crossing = road.test_.Create("CaleFerata");
         auto& place = crossing.AddComponent<StubCrossing>();
         GameObject& stop = road.Volume("caleferata_stop", Vector3(0, 0, kStopAt), 4.0f, &crossing.transform());
         return [&place, &stop] {
             place.go = true;
             stop.SetTag("Untagged");
         };
     }},
    {"busy give-way point",
     [](RoadWorld& road) -> std::function<void()> {
         GameObject& junction = road.test_.Create("CedeazaTrecerea");
         auto& point = junction.AddComponent<StubGiveWay>();
         point.busy = true;
         road.Volume("cedeaza_traffic", Vector3(0, 0, kStopAt), 4.0f, &junction.transform());
         return [&point] { point.busy = false; };
     }},
    {"walker on the zebra",
     [](RoadWorld& road) -> std::function<void()> {
         GameObject& stop = road.Volume("traffic_stop_trecere", Vector3(0, 0, kStopAt));
         return [&stop] { stop.SetTag("Untagged"); };
     }},
    {"occupied lane",
     [](RoadWorld& road) -> std::function<void()> {
         GameObject& lane_object = road.test_.Create("Lane");
         auto& lane = lane_object.AddComponent<Lane>();
         lane.occupied = true;
         GameObject& check = road.Volume("start_lane_check", Vector3(0, 0, kStopAt));
         check.AddComponent<CheckLane>().lane = &lane;
         return [&lane] { lane.occupied = false; };
     }},
};

// Each stop place holds a car that meets it until the place lets it go; then the car drives on.
TEST(CarStops, EachStopPlaceHoldsTheCarUntilItReleases) {
    for (const StopPlace& place : kStopPlaces) {
        RoadWorld road;
        Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 200), 10.0f);
        const std::function<void()> release = place.build(road);
        road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 60.0f));
        AI_Car& car = road.PlaceCar(start);
        road.Simulate(25.0f);
        ASSERT_TRUE(car.go) << place.name;
        EXPECT_LT(car.current_speed, 0.2f) << place.name;
        EXPECT_LT(car.transform().Position().z, kStopAt) << place.name;
        EXPECT_GT(car.transform().Position().z, kStopAt - 15.0f) << place.name;
        EXPECT_TRUE(car.IsHeld()) << place.name;
        road.Simulate(5.0f);
        EXPECT_LT(car.current_speed, 0.2f) << place.name << " went before the release";
        release();
        EXPECT_TRUE(road.SimulateUntil([&] { return car.transform().Position().z > kBeyond; }, 20.0f)) << place.name;
        EXPECT_FALSE(car.IsHeld()) << place.name;
    }
}

// A stop volume that carries no traffic tag when the car arrives holds nothing: a crossing open to the road.
TEST(CarStops, AnUntaggedCrossingVolumeDoesNotStopTheCar) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 200), 10.0f);
    GameObject& crossing = road.test_.Create("CaleFerata");
    crossing.AddComponent<StubCrossing>();
    road.Volume("Untagged", Vector3(0, 0, kStopAt), 4.0f, &crossing.transform());
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 60.0f));
    AI_Car& car = road.PlaceCar(start);
    EXPECT_TRUE(road.SimulateUntil([&] { return car.transform().Position().z > kBeyond; }, 30.0f));
}

// A car on the priority road registers with the give-way point when it enters its control volume.
TEST(CarStops, APriorityCarRegistersWithTheGiveWayPoint) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 200), 10.0f);
    GameObject& junction = road.test_.Create("CedeazaTrecerea");
    auto& point = junction.AddComponent<StubGiveWay>();
    road.Volume("control_cedeaza", Vector3(0, 0, kStopAt), 4.0f, &junction.transform());
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 60.0f));
    AI_Car& car = road.PlaceCar(start);
    ASSERT_TRUE(road.SimulateUntil([&] { return car.transform().Position().z > kBeyond; }, 30.0f));
    ASSERT_FALSE(point.entered.empty());
    EXPECT_EQ(point.entered.front(), &car.gameObject());
}

// Three cars behind a red signal queue up with a gap between each, never inside each other, and all go on green.
TEST(CarQueue, TheFollowingGapHoldsAndTheQueueClearsOnGreen) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
    GameObject& head = road.Volume("semaforOff", Vector3(0, 0, 150.0f));
    auto& signal = head.AddComponent<StubSignal>();
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 100.0f));
    std::vector<AI_Car*> cars;
    Waypoint* node = &start;
    for (int i = 0; i < 7; ++i) {
        node = node->First();
    }
    // The front car first, then one 30 m and one 60 m behind it.
    cars.push_back(&road.PlaceCar(*node));
    road.Simulate(3.0f);
    cars.push_back(&road.PlaceCar(*start.First()->First()->First()->First()));
    road.Simulate(3.0f);
    cars.push_back(&road.PlaceCar(start));
    road.Simulate(40.0f);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        ASSERT_TRUE(cars[i]->go) << i;
        EXPECT_LT(cars[i]->current_speed, 0.2f) << i;
    }
    for (std::size_t i = 1; i < cars.size(); ++i) {
        const RoadBox front = RoadBox::Of(*cars[i - 1]->gameObject().GetComponent<BoxCollider>());
        const RoadBox back = RoadBox::Of(*cars[i]->gameObject().GetComponent<BoxCollider>());
        const float gap = (front.center.z - front.half.z) - (back.center.z + back.half.z);
        EXPECT_GT(gap, 0.5f) << i;
        EXPECT_LT(gap, 10.0f) << i;
        EXPECT_FALSE(front.Overlaps(back)) << i;
    }
    signal.on = true;
    head.SetTag("semaforOn");
    EXPECT_TRUE(road.SimulateUntil([&] { return cars.back()->transform().Position().z > 160.0f; }, 40.0f));
}

// Three cars that each wait for the next round a junction would stand for ever: the first of the ring (the lowest
// handle, as no stop place holds any) drives past the one it waits for, the others keep waiting. Broken into a
// queue, the ring clears from its front and nobody drives through anybody.
TEST(CarQueue, ThreeCarsWaitingRoundARingLetTheFirstOfThemGo) {
    RoadWorld road;
    std::vector<AI_Car*> cars;
    for (int i = 0; i < 3; ++i) {
        Waypoint& start = road.Road(Vector3(30.0f * static_cast<float>(i), 0, 0),
                                    Vector3(30.0f * static_cast<float>(i), 0, 200), 10.0f);
        cars.push_back(&road.PlaceCar(start));
    }
    road.Simulate(0.1f);
    auto wait_round = [&](std::size_t links) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            cars[i]->obstacles_in_front.clear();
            if (i < links) {
                Collider* next = cars[(i + 1) % cars.size()]->gameObject().GetComponent<BoxCollider>();
                cars[i]->obstacles_in_front.emplace_back(next);
            }
        }
        for (AI_Car* car : cars) {
            car->CheckInFront();
        }
    };
    wait_round(3);
    const AI_Car* lowest = *std::min_element(cars.begin(), cars.end(), [](const AI_Car* a, const AI_Car* b) {
        return a->gameObject().Handle().index < b->gameObject().Handle().index;
    });
    for (const AI_Car* car : cars) {
        EXPECT_EQ(car->obstacle, car != lowest) << car->gameObject().Handle().index;
    }
    wait_round(2);
    EXPECT_TRUE(cars[0]->obstacle);
    EXPECT_TRUE(cars[1]->obstacle);
    EXPECT_FALSE(cars[2]->obstacle);
}

// While the game is paused every car and bike holds where it is; unpaused they drive on.
TEST(CarPause, APausedGameHoldsEveryCarAndBike) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
    Waypoint& bike_start = road.Road(Vector3(20, 0, 0), Vector3(20, 0, 300), 10.0f);
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 100.0f));
    AI_Car& car = road.PlaceCar(start);
    AI_Bike& bike = road.PlaceBike(bike_start);
    road.Simulate(10.0f);
    ASSERT_GT(car.current_speed, 3.0f);
    ASSERT_GT(bike.current_speed, 3.0f);
    SessionFlags::paused = true;
    road.Simulate(0.5f);
    const Vector3 held = car.transform().Position();
    const Vector3 bike_held = bike.transform().Position();
    road.Simulate(5.0f);
    EXPECT_LT(glm::length(car.transform().Position() - held), 0.05f);
    EXPECT_LT(glm::length(bike.transform().Position() - bike_held), 0.05f);
    SessionFlags::paused = false;
    road.Simulate(5.0f);
    EXPECT_GT(glm::length(car.transform().Position() - held), 5.0f);
    EXPECT_GT(glm::length(bike.transform().Position() - bike_held), 5.0f);
}

// A car whose body runs into a walker pacing its lane knocks it down and puts its hazard lights on (its front
// volume, reaching the walker first, does not); the walker lies where it fell, then gets up and walks on.
TEST(CarMeetsWalker, TheWalkerFallsTheCarShowsItsHazardsAndTheWalkerGetsUp) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 50.0f));
    GameObject* figure =
        ObjectPool::Get("Traffic").Spawn("TrafficHuman0", Vector3(0, 0, 50), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(figure, nullptr);
    AI_Human& walker = *figure->GetComponent<AI_Human>();
    walker.Initiate(nullptr, Vector3(0, 0, 48), Vector3(0, 0, 52), &road.focus_->transform());
    AI_Car& car = road.PlaceCar(start);
    ASSERT_TRUE(road.SimulateUntil([&] { return walker.hit; }, 30.0f));
    const float nose_gap = glm::length(car.transform().Position() - walker.transform().Position());
    EXPECT_LT(nose_gap, 4.0f) << "knocked down by the front volume, not the body";
    EXPECT_TRUE(car.avarii);
    EXPECT_FALSE(walker.main_collider->enabled());
    for (RigidBody* part : walker.human->GetComponentsInChildren<RigidBody>(true)) {
        EXPECT_FALSE(part->isKinematic);
    }
    const Vector3 fell_at = walker.transform().Position();
    road.Simulate(AI_Human::kLyingSeconds - 1.0f);
    EXPECT_TRUE(walker.hit) << "got up too soon";
    EXPECT_LT(glm::length(walker.transform().Position() - fell_at), 1e-3f);
    road.Simulate(2.0f);
    EXPECT_FALSE(walker.hit);
    EXPECT_TRUE(walker.go);
    EXPECT_TRUE(walker.main_collider->enabled());
    const Transform* pelvis = walker.human->transform().Find("pelvis");
    ASSERT_NE(pelvis, nullptr);
    EXPECT_GT(pelvis->Position().y, 0.7f);
    road.Simulate(1.0f);
    EXPECT_GT(glm::length(walker.transform().Position() - fell_at), 0.5f) << "it should walk on";
    EXPECT_TRUE(car.go) << "the car drives on";
}

// Lamps: headlights follow the session's night at the 3-second check; a signal stop ends the turn signal.
TEST(CarLamps, HeadlightsComeOnAtNightAndTheSignalStopEndsTheBlinking) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 100.0f));
    AI_Car& car = road.PlaceCar(start);
    road.Simulate(1.0f);
    EXPECT_FALSE(car.farL->activeSelf());
    road.session_->night = true;
    road.Simulate(4.0f);
    EXPECT_TRUE(car.lights);
    EXPECT_TRUE(car.farL->activeSelf());
    EXPECT_TRUE(car.poz_spate1->activeSelf());
    car.TurnSignals(1);
    road.Simulate(2.0f);
    EXPECT_TRUE(car.blinking_right);
    car.TurnSignals(0);
    road.Simulate(3.5f);
    EXPECT_FALSE(car.blinking_right);
    for (GameObject* lamp : car.blinkers_right) {
        EXPECT_FALSE(lamp->activeSelf());
    }
}

// The road's signal markers: a left marker starts the left signal, a right one switches to the right, and the stop
// marker ends the signal three seconds on.
TEST(CarSignals, TheMarkersStartSwitchAndStopTheTurnSignal) {
    RoadWorld road;
    Waypoint& start = road.Road(Vector3(0, 0, 0), Vector3(0, 0, 300), 10.0f);
    road.Volume("traffic_blinkL", Vector3(0, 0, 40.0f));
    road.Volume("traffic_blinkR", Vector3(0, 0, 80.0f));
    road.Volume("traffic_blinkStop", Vector3(0, 0, 120.0f));
    road.focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 100.0f));
    AI_Car& car = road.PlaceCar(start);
    auto past = [&car](float z) { return [&car, z] { return car.transform().Position().z > z; }; };
    ASSERT_TRUE(road.SimulateUntil(past(45.0f), 30.0f));
    EXPECT_TRUE(car.blinking_left);
    EXPECT_FALSE(car.blinking_right);
    ASSERT_TRUE(road.SimulateUntil(past(85.0f), 30.0f));
    EXPECT_FALSE(car.blinking_left);
    EXPECT_TRUE(car.blinking_right);
    ASSERT_TRUE(road.SimulateUntil(past(125.0f), 30.0f));
    EXPECT_TRUE(car.stop_blinking);
    road.Simulate(3.5f);
    EXPECT_FALSE(car.blinking_right);
    EXPECT_FALSE(car.stop_blinking);
    for (GameObject* lamp : car.blinkers_left) {
        EXPECT_FALSE(lamp->activeSelf());
    }
}

} // namespace
} // namespace rh::test
