#include "content/traffic/DeerTemplate.h"
#include "content/traffic/TrafficTemplatesRegistry.h"
#include "platform/anim/Animation.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/spline/SplineFollower.h"
#include "support/TestScene.h"
#include "traffic/Deer.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

constexpr int kSecond = 60;

// A deer grazes until a train's body meets its volume, then runs its path across the line once and grazes again
// at its end; something untagged does not wake it, and a second train body meeting it mid-run does not pull it
// back to its start.
TEST(Deer, RunsItsPathOnceWhenATrainComesNear) {
    TestScene scene(3);
    RegisterTrafficTemplates();
    GameObject* spot = Templates::Instantiate(kDeerTemplatePath);
    ASSERT_NE(spot, nullptr);
    const DeerRig rig = DeerRigOf(*spot);
    ASSERT_TRUE(rig.Complete());
    Deer* deer = rig.deer->GetComponent<Deer>();
    ASSERT_NE(deer, nullptr);
    EXPECT_EQ(deer->anim_name, "WLObjDeer_Running");

    // A body on the line 12 m out along the spot's +X, first untagged, later a train's.
    auto body = [&scene](const char* name, const char* tag, float along) -> GameObject& {
        GameObject& object = scene.Create(name);
        object.SetTag(tag);
        object.transform().SetPosition(Vector3(12.0f, 1.5f, along));
        object.AddComponent<BoxCollider>().size = Vector3(3.0f, 3.0f, 12.0f);
        object.AddComponent<RigidBody>().isKinematic = true;
        return object;
    };
    scene.Step(kSecond);
    const Vector3 grazing = rig.deer->transform().Position();
    body("car", "Untagged", -200.0f).transform().SetPosition(Vector3(12.0f, 1.5f, 0.0f));
    scene.Step(kSecond);
    EXPECT_FALSE(rig.path_follow->running());
    EXPECT_FALSE(rig.anim->IsPlaying(kDeerRunClip));
    EXPECT_EQ(rig.deer->transform().Position(), grazing);

    GameObject& train = body("locomotive", "Train", -200.0f);
    train.transform().SetPosition(Vector3(12.0f, 1.5f, 0.0f));
    scene.Step(2);
    EXPECT_TRUE(rig.path_follow->running());
    EXPECT_TRUE(rig.anim->IsPlaying(kDeerRunClip));
    scene.Step(kSecond / 2);
    const float percent = rig.path_follow->percent();
    EXPECT_GT(percent, 0.0f);
    body("second locomotive", "Train", -200.0f).transform().SetPosition(rig.deer->transform().Position());
    scene.Step(2);
    EXPECT_GT(rig.path_follow->percent(), percent);

    scene.Step(10 * kSecond);
    EXPECT_FALSE(rig.path_follow->running());
    EXPECT_NEAR(rig.path_follow->percent(), 1.0f, 1e-3f);
    EXPECT_GT(rig.deer->transform().Position().x, 40.0f) << "the run ends in the trees beyond the line";
    EXPECT_TRUE(rig.anim->IsPlaying(kDeerGrazeClip));
}

} // namespace
} // namespace rh
