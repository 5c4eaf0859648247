#include "content/traffic/TrafficTemplatesRegistry.h"
#include "content/traffic/WalkerTemplates.h"
#include "platform/anim/Animator.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "support/TestScene.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace rh {
namespace {

constexpr int kFramesPerSecond = 60;

struct JointHold {
    GameObject* part;
    Transform* parent;
    Vector3 anchor_in_parent;
};

// A walker walks as one figure, its ragdoll parts following the animation with no collider of their own; knocked
// down (as a hit does it) the parts fall to the ground together and the walker's own body stays put.
TEST(WalkerRagdoll, InertWhileWalkingFallsInOnePieceWhenReleased) {
    TestScene scene;
    GameObject& ground = scene.Create("Ground");
    ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().size = Vector3(100.0f, 1.0f, 100.0f);
    RegisterTrafficTemplates();
    GameObject* walker = Templates::Instantiate(WalkerTemplatePath(2));
    ASSERT_NE(walker, nullptr);
    const WalkerRig rig = WalkerRigOf(*walker);
    ASSERT_TRUE(rig.Complete());
    Transform* leg = rig.human->transform().Find("leg_l");
    ASSERT_NE(leg, nullptr);

    // Half a stride pair apart the legs have swapped over.
    scene.Step(1);
    const float stride_a = leg->LocalEulerAngles().x;
    scene.Step(30);
    EXPECT_GT(std::abs(leg->LocalEulerAngles().x - stride_a), 10.0f) << "the walk clip does not reach the legs";
    for (RigidBody* part : rig.parts) {
        EXPECT_TRUE(part->isKinematic) << part->gameObject().Name();
    }
    for (Collider* collider : rig.human->GetComponentsInChildren<Collider>(true)) {
        EXPECT_FALSE(collider->enabled()) << collider->gameObject().Name();
    }
    // The walker moves by its transform; the parts go with it.
    walker->transform().SetPosition(Vector3(3.0f, 0.0f, 1.0f));
    scene.Step(2);
    const Vector3 pelvis_standing = rig.parts.front()->transform().Position();
    EXPECT_NEAR(pelvis_standing.x, 3.0f, 0.05f);
    EXPECT_GT(pelvis_standing.y, 0.8f);

    std::vector<JointHold> holds;
    for (CharacterJoint* joint : rig.human->GetComponentsInChildren<CharacterJoint>(true)) {
        Transform& parent = joint->connectedBody->transform();
        holds.push_back({&joint->gameObject(), &parent, parent.InverseTransformPoint(joint->transform().Position())});
    }
    ASSERT_EQ(holds.size(), 6u);

    rig.animator->SetEnabled(false);
    rig.main_collider->SetEnabled(false);
    SetRagdoll(*rig.human, true);
    rig.rigidbody->isKinematic = false;
    rig.rigidbody->useGravity = true;
    scene.Step(3 * kFramesPerSecond);

    const Vector3 pelvis_down = rig.parts.front()->transform().Position();
    EXPECT_LT(pelvis_down.y, 0.45f);
    EXPECT_LT(glm::length(Vector3(pelvis_down.x, 0.0f, pelvis_down.z) - Vector3(3.0f, 0.0f, 1.0f)), 1.5f);
    for (RigidBody* part : rig.parts) {
        EXPECT_GT(part->transform().Position().y, -0.05f) << part->gameObject().Name() << " sank into the road";
    }
    for (const JointHold& hold : holds) {
        const Vector3 anchor = hold.parent->TransformPoint(hold.anchor_in_parent);
        EXPECT_LT(glm::length(anchor - hold.part->transform().Position()), 0.1f) << hold.part->Name() << " came off";
    }
    EXPECT_LT(glm::length(walker->transform().Position() - Vector3(3.0f, 0.0f, 1.0f)), 1e-3f);
}

/// Counts the other walkers that start touching a walker, as its avoidance reads them.
class WalkerMet : public Component {
public:
    int met = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().CompareTag("TrafficHuman")) {
            ++met;
        }
    }
};

// Two walkers side by side notice each other through their avoidance volumes; a walker alone never notices
// itself, whichever of its own colliders meet.
TEST(WalkerRagdoll, WalkersSideBySideNoticeEachOtherButNeverThemselves) {
    TestScene scene;
    RegisterTrafficTemplates();
    GameObject* alone =
        Templates::Instantiate(WalkerTemplatePath(0), Vector3(-20.0f, 0.0f, 0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    GameObject* left = Templates::Instantiate(WalkerTemplatePath(1), Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    GameObject* right =
        Templates::Instantiate(WalkerTemplatePath(3), Vector3(5.0f, 0.0f, 0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(alone && left && right);
    auto& alone_met = alone->AddComponent<WalkerMet>();
    auto& left_met = left->AddComponent<WalkerMet>();
    auto& right_met = right->AddComponent<WalkerMet>();
    scene.Step(5);
    EXPECT_EQ(alone_met.met + left_met.met + right_met.met, 0);
    // Walkers move by their transforms; one steps up beside the other.
    right->transform().SetPosition(Vector3(0.8f, 0.0f, 0.0f));
    scene.Step(5);
    EXPECT_GE(left_met.met, 1);
    EXPECT_GE(right_met.met, 1);
    EXPECT_EQ(alone_met.met, 0);
}

} // namespace
} // namespace rh
