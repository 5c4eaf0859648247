#include "VehicleTestRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "train/TrainControlAnimated.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

// Launched as the session launches it, each AI train drives off, holds the session's cap and removes itself,
// wagons included, at the end of its track.
TEST(TrainAIDrive, DrivesAtTheCapAndLeavesAtTheEndZone) {
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        test::VehicleRig rig;
        GameObject& end = rig.scene.Create("DistroyTrainAI");
        end.SetTag("DistroyTrainAI");
        end.transform().SetPosition({0.0f, 2.0f, 1500.0f});
        auto& volume = end.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = Vector3(8.0f, 6.0f, 6.0f);
        Ref<GameObject> root = &rig.Spawn("Vehicles/TrainAI" + std::to_string(index), 400.0f);
        TrainControlAnimated* driver = root->GetComponentInChildren<TrainControlAnimated>(true);
        ASSERT_NE(driver, nullptr);
        driver->maxSpeed = 15.0f;
        RigidBody* body = driver->gameObject().GetComponent<RigidBody>();
        ASSERT_TRUE(rig.RunFor([&] { return glm::length(body->velocity()) >= 14.9f; }, 60.0f)) << "it drives off";
        rig.scene.Step(100);
        EXPECT_LE(glm::length(body->velocity()), 15.0f + 1e-3f);
        EXPECT_TRUE(rig.RunFor([&] { return !root; }, 120.0f)) << "removed at the end zone";
    }
}

} // namespace
} // namespace rh
