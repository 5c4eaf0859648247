#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "support/TestScene.h"
#include "traffic/AI_Bike.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"
#include "traffic/AI_TrafficBikes.h"
#include "traffic/TrafficPlaces.h"
#include "traffic/TrafficSession.h"
#include "traffic/Waypoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh::test {

/// The session as the cars see it: night or day.
class StubSession : public Component, public TrafficSession {
public:
    bool night = false;
    bool IsNight() const override { return night; }
};

/// Stand-ins for the railway-side places the cars read.
class StubSignal : public Component, public TrafficSignal {
public:
    bool on = false;
    bool IsOn() const override { return on; }
};
class StubCrossing : public Component, public TrafficCrossing {
public:
    bool go = false;
    bool TrafficGo() const override { return go; }
};
class StubGiveWay : public Component, public TrafficGiveWay {
public:
    bool busy = false;
    std::vector<GameObject*> entered;
    void CarEntered(GameObject& car) override { entered.push_back(&car); }
    bool IsBusy() const override { return busy; }
};

/// A crossing barrier's stand-in: counts how often it was opened and closed.
class StubBarrier : public Component, public TrafficBarrier {
public:
    int opened = 0;
    int closed = 0;
    void Open() override { ++opened; }
    void Close() override { ++closed; }
};

/// A flat solid ground, road nodes laid on it by the test, the car spawner with a stand-in session and a focus
/// (the camera's object). Fixed seed, device range 3, the game's car templates in the pool "Traffic".
class RoadWorld {
public:
    explicit RoadWorld(std::uint32_t seed = 7);
    ~RoadWorld();

    /// A node at `position` (on the ground).
    Waypoint& Node(const Vector3& position, bool intersection = false);
    /// Nodes along the straight line from `from` to `to`, `spacing` apart, each linked to the next; the first is
    /// returned (the last is `*last`).
    Waypoint& Road(const Vector3& from, const Vector3& to, float spacing, Waypoint** last = nullptr);
    static void Link(Waypoint& from, Waypoint& to);
    /// A closed square loop, `side` long, driven clockwise seen from above; its nodes in driving order.
    std::vector<Waypoint*> Loop(const Vector3& corner, float side, float spacing);
    /// A trigger volume tagged `tag`, standing across the road at `center` (4 wide, 3 high, `depth` deep).
    GameObject& Volume(const std::string& tag, const Vector3& center, float depth = 4.0f, Transform* parent = nullptr);
    /// A car placed at `node` by the spawner, driving.
    AI_Car& PlaceCar(Waypoint& node);
    /// A bike placed at `node` by the bike spawner, riding.
    AI_Bike& PlaceBike(Waypoint& node);
    /// Runs `seconds` of simulated time.
    void Simulate(float seconds);
    /// Runs until `predicate` holds, at most `seconds`; true when it held.
    bool SimulateUntil(const std::function<bool()>& predicate, float seconds);

    TestScene test_;
    GameObject* focus_ = nullptr;
    AI_Traffic* traffic_ = nullptr;
    /// The bike spawner, not started: its list is empty until a test fills it.
    AI_TrafficBikes* bikes_ = nullptr;
    StubSession* session_ = nullptr;
    std::vector<Waypoint*> nodes_;
};

class RoadFixture : public ::testing::Test, public RoadWorld {};

/// The shortest distance from `point` to the polyline through `path` (closed when `closed`), on the ground.
float DistanceToPath(const Vector3& point, const std::vector<Vector3>& path, bool closed);

} // namespace rh::test
