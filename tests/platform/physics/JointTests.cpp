#include "PhysicsTestKit.h"
#include "platform/physics/Joint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace rh::physics_test {
namespace {

/// A kinematic hook at (0, 10, 0) and a crate hanging from it by a joint at the crate's top, (0, 9, 0).
struct Hanging {
    explicit Hanging(TestScene& scene, bool to_world) {
        GameObject& hook_object = MakeBox(scene, "Hook", Vector3(0, 10, 0), Vector3(0.5f));
        hook = &AddBody(hook_object, 1.0f, true);
        crate = &MakeBox(scene, "Crate", Vector3(0, 8, 0), Vector3(1, 2, 1));
        body = &AddBody(*crate, 10.0f);
        connected = to_world ? nullptr : hook;
    }
    template <typename J>
    J& Join() {
        J& joint = crate->AddComponent<J>();
        joint.connectedBody = connected;
        joint.anchor = Vector3(0, 1, 0);
        return joint;
    }
    RigidBody* hook = nullptr;
    RigidBody* connected = nullptr;
    GameObject* crate = nullptr;
    RigidBody* body = nullptr;
};

TEST(Joints, HoldTheirBodyUntilDestroyedThenFreeItAtOnce) {
    struct Row {
        const char* name;
        bool to_world;
        std::function<Joint&(Hanging&)> join;
    };
    const Row rows[] = {
        {"hinge", false, [](Hanging& h) -> Joint& { return h.Join<HingeJoint>(); }},
        {"hinge with limits", false,
         [](Hanging& h) -> Joint& {
             auto& hinge = h.Join<HingeJoint>();
             hinge.useLimits = true;
             hinge.limits = {-10.0f, 10.0f};
             return hinge;
         }},
        {"character joint", false, [](Hanging& h) -> Joint& { return h.Join<CharacterJoint>(); }},
        {"ball and socket", false, [](Hanging& h) -> Joint& { return h.Join<BallSocketJoint>(); }},
        {"ball and socket with limits", false,
         [](Hanging& h) -> Joint& {
             auto& ball = h.Join<BallSocketJoint>();
             ball.useLimits = true;
             return ball;
         }},
        {"ball and socket to the world", true, [](Hanging& h) -> Joint& { return h.Join<BallSocketJoint>(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        Hanging hanging(scene, row.to_world);
        Joint& joint = row.join(hanging);
        scene.Step(Seconds(1));
        EXPECT_TRUE(joint.IsSimulated());
        EXPECT_NEAR(glm::length(hanging.crate->transform().Position() - Vector3(0, 8, 0)), 0.0f, 0.05f);

        Destroy(&joint);
        scene.Step(2); // destroyed at the end of the first frame; the next fixed step no longer holds the crate
        EXPECT_LT(hanging.body->velocity().y, -0.1f);
        scene.Step(Seconds(0.5f));
        EXPECT_LT(hanging.crate->transform().Position().y, 7.0f);
    }
}

TEST(HingeJoint, LimitsHoldTheSwing) {
    for (const bool use_limits : {false, true}) {
        SCOPED_TRACE(use_limits ? "limited to 20 degrees" : "free");
        TestScene scene;
        GameObject& post = MakeBox(scene, "Post", Vector3(0, 10, 0), Vector3(0.2f));
        RigidBody& post_body = AddBody(post, 1.0f, true);
        // A barrier arm sticking out along +X, hinged at the post about Z: gravity swings it down.
        GameObject& arm = MakeBox(scene, "Arm", Vector3(2, 10, 0), Vector3(4, 0.2f, 0.2f));
        AddBody(arm, 5.0f);
        auto& hinge = arm.AddComponent<HingeJoint>();
        hinge.connectedBody = &post_body;
        hinge.anchor = Vector3(-2, 0, 0);
        hinge.axis = Vector3(0, 0, 1);
        hinge.useLimits = use_limits;
        hinge.limits = {-20.0f, 20.0f};
        float lowest_angle = 0.0f;
        for (int frame = 0; frame < Seconds(2); ++frame) {
            scene.Step(1);
            const Vector3 along = arm.transform().Right();
            lowest_angle = std::min(lowest_angle, std::atan2(along.y, along.x) * Mathf::kRad2Deg);
            // The hinge end stays at the post.
            EXPECT_NEAR(glm::length(arm.transform().TransformPoint(Vector3(-2, 0, 0)) - Vector3(0, 10, 0)), 0.0f,
                        0.05f);
        }
        if (use_limits) {
            EXPECT_GT(lowest_angle, -23.0f);
            EXPECT_LT(lowest_angle, -17.0f);
        } else {
            EXPECT_LT(lowest_angle, -80.0f);
        }
    }
}

// A crate on a character joint whose twist axis runs along it: a kick sideways swings it about the swing axis
// (swing 1) or the third axis (swing 2), and each limit stops the swing there.
TEST(CharacterJoint, SwingLimitsHoldEachAxis) {
    struct Row {
        const char* name;
        Vector3 kick;
        float swing1;
        float swing2;
        float max_angle;
    };
    const Row rows[] = {
        {"kick about the swing axis, held at 15", Vector3(0, 0, 8), 15.0f, 80.0f, 18.0f},
        {"kick about the third axis, held at 15", Vector3(8, 0, 0), 80.0f, 15.0f, 18.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        Hanging h(scene, false);
        auto& joint = h.Join<CharacterJoint>();
        joint.axis = Vector3(0, 1, 0);
        joint.swingAxis = Vector3(1, 0, 0);
        joint.swing1Limit = {row.swing1};
        joint.swing2Limit = {row.swing2};
        scene.Step(2);
        h.body->AddForce(row.kick, ForceMode::VelocityChange);
        float widest = 0.0f;
        for (int frame = 0; frame < Seconds(2); ++frame) {
            scene.Step(1);
            const Vector3 up = h.crate->transform().Up();
            widest = std::max(widest, std::acos(std::clamp(up.y, -1.0f, 1.0f)) * Mathf::kRad2Deg);
        }
        EXPECT_LT(widest, row.max_angle);
        // The kick is strong enough to swing far past the limit when nothing holds it.
        EXPECT_GT(widest, row.max_angle - 6.0f);
    }
}

// Coupling two rail-driven (kinematic) bodies adds a joint the solver could do nothing with.
TEST(Joints, JointBetweenKinematicBodiesIsHarmless) {
    TestScene scene;
    GameObject& locomotive = MakeBox(scene, "Locomotive", Vector3(0, 1, 0), Vector3(2, 2, 6));
    AddBody(locomotive, 40000.0f, true);
    GameObject& wagon = MakeBox(scene, "Wagon", Vector3(0, 1, -7), Vector3(2, 2, 6));
    RigidBody& wagon_body = AddBody(wagon, 20000.0f, true);
    auto& coupling = locomotive.AddComponent<BallSocketJoint>();
    coupling.connectedBody = &wagon_body;
    coupling.anchor = Vector3(0, 0, -3.5f);
    // The rails move the whole consist.
    auto& rails = locomotive.AddComponent<FixedStepScript>();
    rails.step = [&wagon](FixedStepScript& self) {
        for (GameObject* car : {&self.gameObject(), &wagon}) {
            car->transform().Translate(Vector3(0, 0, 0.3f), false);
            car->GetComponent<RigidBody>()->SetVelocity(Vector3(0, 0, 15));
        }
    };
    scene.Step(Seconds(2));
    EXPECT_FALSE(coupling.IsSimulated());
    EXPECT_NEAR(glm::length(coupling.connectedAnchor - Vector3(0, 0, 3.5f)), 0.0f, 1e-4f);
    // 100 fixed steps of 0.3: the joint neither held nor pushed either body.
    EXPECT_NEAR(glm::length(locomotive.transform().Position() - Vector3(0, 1, 30)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(wagon.transform().Position() - Vector3(0, 1, 23)), 0.0f, 1e-3f);
    EXPECT_EQ(wagon.transform().Rotation(), Quaternion(1, 0, 0, 0));

    // Once one side can move, the joint holds it at the hitch while it swings down.
    rails.step = nullptr;
    wagon_body.isKinematic = false;
    scene.Step(Seconds(0.5f));
    EXPECT_TRUE(coupling.IsSimulated());
    const Vector3 hitch = locomotive.transform().TransformPoint(coupling.anchor);
    EXPECT_NEAR(glm::length(wagon.transform().TransformPoint(Vector3(0, 0, 3.5f)) - hitch), 0.0f, 0.05f);
    EXPECT_LT(wagon.transform().TransformPoint(Vector3(0, 0, -3)).y, 0.5f);
}

} // namespace
} // namespace rh::physics_test
