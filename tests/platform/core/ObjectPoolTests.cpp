/*
 * Checks templates, which build an object from a registered function and place it at a pose, and
 * spawn pools, which hand out template instances and take them back for reuse. The fixture
 * registers "traffic0", a car with a wheel below it, whose recorder writes to the journal;
 * counting Awake against OnEnable entries tells a new instance from a reused one.
 */
#include "platform/core/HookRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Templates.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::HookRecorder;
using test::Only;
using Journal = std::vector<std::string>;

struct PoolTest : ::testing::Test {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;

    PoolTest() {
        // The builder captures the fixture, so it may run only while this fixture is alive.
        Templates::Register("traffic0", [this]() -> GameObject& {
            GameObject& car = GameObject::Create("traffic0");
            car.AddComponent<HookRecorder>(journal);
            GameObject::Create("wheel", &car.transform());
            return car;
        });
    }
};

TEST_F(PoolTest, TemplatesInstantiateAtAPoseAndUnknownPathsLog) {
    LogCapture log;
    GameObject* car = Templates::Instantiate("traffic0", {1, 2, 3}, Transform::EulerToQuaternion({0, 90, 0}));
    ASSERT_NE(car, nullptr);
    // The wheel has no offset of its own, so its world x is the car's 1: the pose carries down to
    // the children.
    EXPECT_NEAR(car->transform().Find("wheel")->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(car->transform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(journal, (Journal{"traffic0.Awake", "traffic0.OnEnable"}));

    EXPECT_EQ(Templates::Instantiate("Vehicles/Locomotiva99", {}, {}), nullptr);
    EXPECT_TRUE(log.Contains("Template \"Vehicles/Locomotiva99\" does not exist"));
}

TEST_F(PoolTest, DespawnedInstancesAreReusedAndWakeOnce) {
    SpawnPool& pool = ObjectPool::Get("Traffic");
    EXPECT_EQ(&ObjectPool::Get("Traffic"), &pool);

    GameObject* first = pool.Spawn("traffic0", {0, 0, 0}, {});
    GameObject* second = pool.Spawn("traffic0", {5, 0, 0}, {});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.SpawnedInstances(), (std::vector<GameObject*>{first, second}));
    EXPECT_EQ(first->transform().Parent(), &pool.Group());

    pool.Despawn(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(pool.IsSpawned(first));
    EXPECT_EQ(pool.SpawnedInstances(), (std::vector<GameObject*>{second}));

    GameObject* again = pool.Spawn("traffic0", {9, 0, 0}, {});
    EXPECT_EQ(again, first) << "a given-back instance is reused";
    EXPECT_NEAR(again->transform().Position().x, 9.0f, 1e-5f);
    EXPECT_EQ(Only(journal, "Awake").size(), 2u) << "Awake once per instance, not per trip";
    // Three spawns, two of them of the same object, make three enables but two awakenings.
    EXPECT_EQ(Only(journal, "OnEnable").size(), 3u);

    pool.Preload("traffic0", 2);
    // Both earlier instances are out at this point, so the two idle ones come from Preload.
    EXPECT_EQ(pool.IdleCount(), 2u);
    EXPECT_EQ(Only(journal, "Awake").size(), 2u) << "preloaded instances sleep until spawned";

    LogCapture log;
    GameObject& stranger = scene.Create("stranger");
    pool.Despawn(&stranger);
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_TRUE(log.Contains("was not spawned by the pool"));

    // An instance destroyed while spawned, without Despawn, must leave the pool's list by itself.
    Destroy(second);
    scene.Step(1);
    EXPECT_EQ(pool.SpawnedInstances(), (std::vector<GameObject*>{first}));
}

} // namespace
} // namespace rh
