#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "railway/SemaforPart.h"
#include "store/SessionFlags.h"
#include "support/TestScene.h"
#include "train/Tram.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rh {
namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsPerSecond = 50;
constexpr int kObstacleLayer = 5;

/// A tram without gravity on a straight route along +Z (waypoints 8 apart up to z = 160), standing at the origin.
struct TramFixture {
    TestScene scene{1, kStep};
    GameObject* tram_object = nullptr;
    Tram* tram = nullptr;
    RigidBody* body = nullptr;

    explicit TramFixture(int waypoint_count = 21) {
        GameObject& route = scene.Create("TramRoute");
        GameObject& object = scene.Create("Tram");
        object.SetActive(false);
        body = &object.AddComponent<RigidBody>();
        body->mass = 28000.0f;
        body->useGravity = false;
        body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        auto& box = object.AddComponent<BoxCollider>();
        box.size = Vector3(2.4f, 2.8f, 20.0f);
        box.center = Vector3(0.0f, 1.8f, 0.0f);
        GameObject& ray = scene.Create("ray_F", &object.transform());
        ray.transform().SetLocalPosition(Vector3(0.0f, 1.0f, 10.3f));
        tram = &object.AddComponent<Tram>();
        tram->ray_F = &ray.transform();
        tram->myLayerMask = 1u << kObstacleLayer;
        tram->stop_time = 3.0f;
        for (int i = 0; i < waypoint_count; ++i) {
            GameObject& waypoint = scene.Create("wp" + std::to_string(i), &route.transform());
            waypoint.transform().SetPosition(Vector3(0.0f, 0.0f, 8.0f * static_cast<float>(i)));
            tram->waypoints.emplace_back(&waypoint.transform());
        }
        object.SetActive(true);
        tram_object = &object;
    }
    ~TramFixture() { SessionFlags::paused = false; }

    /// A volume 4 long across the route, its near face at `z`.
    GameObject& Volume(const char* tag, float z) {
        GameObject& volume = scene.Create(std::string(tag) + "_volume");
        volume.SetTag(tag);
        volume.transform().SetPosition(Vector3(0.0f, 1.5f, z + 2.0f));
        auto& box = volume.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vector3(6.0f, 3.0f, 4.0f);
        return volume;
    }
    float Front() const { return tram_object->transform().Position().z + 10.0f; }
    float Speed() const { return glm::length(body->velocity()); }
};

// Each thing that holds the tram brings it to a standstill short of it and keeps it there; once it lets go the
// tram drives on past it. A green head is forgotten as it is passed and lifts the tram by 0.3.
TEST(Tram, WaitsAtARedHeadAStopAndAnObstacleAndDrivesOnWhenReleased) {
    struct Case {
        const char* name;
        // Places the holder with its near side at z = 40; returns what lets it go.
        std::function<std::function<void()>(TramFixture&)> place;
        float hold_seconds;
    };
    const Case cases[] = {
        {"red head",
         [](TramFixture& f) -> std::function<void()> {
             GameObject& volume = f.Volume("semaforOff", 40.0f);
             auto& head = volume.AddComponent<SemaforPart>();
             head.SetRed();
             return [&head] { head.SetGreen(); };
         },
         6.0f},
        {"stop",
         [](TramFixture& f) -> std::function<void()> {
             f.Volume("tram_stop", 40.0f);
             return [] {};
         },
         2.0f},
        {"obstacle",
         [](TramFixture& f) -> std::function<void()> {
             GameObject& car = f.scene.Create("car");
             car.SetLayer(kObstacleLayer);
             car.transform().SetPosition(Vector3(0.0f, 1.0f, 44.0f));
             car.AddComponent<BoxCollider>().size = Vector3(2.0f, 1.5f, 4.0f);
             return [&car] { car.SetActive(false); };
         },
         6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TramFixture f;
        const std::function<void()> release = c.place(f);
        ASSERT_TRUE(f.scene.RunUntil([&] { return f.Front() > 25.0f && f.Speed() < 0.05f; }, 30 * kStepsPerSecond));
        const float stood_at = f.Front();
        EXPECT_LT(stood_at, 44.5f);
        f.scene.Step(static_cast<int>(c.hold_seconds * kStepsPerSecond));
        EXPECT_LT(f.Speed(), 0.05f);
        EXPECT_NEAR(f.Front(), stood_at, 0.1f);
        const float height = f.tram_object->transform().Position().y;
        release();
        f.scene.Step(2);
        if (std::string(c.name) == "red head") {
            EXPECT_FALSE(f.tram->semafor) << "a green head is forgotten";
            EXPECT_NEAR(f.tram_object->transform().Position().y - height, 0.3f, 1e-3f);
        }
        EXPECT_TRUE(f.scene.RunUntil([&] { return f.Front() > 70.0f; }, 20 * kStepsPerSecond));
    }
}

// A tram driving an open route: at cruising speed it keeps to the route, and after its last waypoint it is put
// back on the first and starts over.
TEST(Tram, AfterTheLastWaypointStartsAgainAtTheFirst) {
    TramFixture f(6);
    ASSERT_TRUE(f.scene.RunUntil([&] { return f.tram->currentWaypoint == 5; }, 30 * kStepsPerSecond));
    EXPECT_NEAR(f.Speed(), f.tram->maxSpeed_toSet, 0.5f);
    EXPECT_NEAR(f.tram_object->transform().Position().x, 0.0f, 0.05f);
    ASSERT_TRUE(f.scene.RunUntil([&] { return f.tram->currentWaypoint < 5; }, 10 * kStepsPerSecond));
    EXPECT_LT(f.tram_object->transform().Position().z, 8.0f);
    EXPECT_GE(f.tram->currentWaypoint, 0);
}

// A paused game holds a moving tram where it stands; it drives on when the game goes on.
TEST(Tram, PauseHoldsItStill) {
    TramFixture f;
    f.scene.Step(4 * kStepsPerSecond);
    ASSERT_GT(f.Speed(), 2.0f);
    SessionFlags::paused = true;
    f.scene.Step(2);
    const float held_at = f.Front();
    f.scene.Step(2 * kStepsPerSecond);
    EXPECT_NEAR(f.Front(), held_at, 0.01f);
    SessionFlags::paused = false;
    f.scene.Step(2 * kStepsPerSecond);
    EXPECT_GT(f.Front(), held_at + 2.0f);
}

} // namespace
} // namespace rh
