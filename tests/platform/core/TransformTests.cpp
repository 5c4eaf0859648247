/*
 * Fixes the conventions of Transform: axis directions, the order of Euler rotations, what
 * parenting keeps, and LookAt. The tests set a pose and compare world vectors within a tolerance,
 * since the results pass through rotation math. In the parenting and LookAt tests each step starts
 * from the pose the previous one left, so their order matters.
 */
#include "platform/core/Assert.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, EulerAnglesConventionAndRoundTrip) {
    TestScene scene;
    Transform& t = scene.Create("t").transform();

    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0}); // yaw +90 turns +Z into +X
    t.SetEulerAngles({90, 0, 0});
    ExpectNear(t.Forward(), {0, -1, 0}); // pitch +90 looks down
    t.SetEulerAngles({0, 0, 90});
    ExpectNear(t.Right(), {0, 1, 0});
    // Roll first, then pitch, then yaw: the yawed object's pitch is about its own right axis.
    t.SetEulerAngles({90, 90, 0});
    ExpectNear(t.Forward(), {0, -1, 0});
    // Pitching first turns forward to -Y, which the yaw leaves alone while it swings right to -Z.
    // Yaw before pitch would leave forward at +X.
    ExpectNear(t.Right(), {0, 0, -1});

    const Vector3 cases[] = {{10, 20, 30}, {-10, 350, 5}, {45, 180, 270}, {89, 10, 0}, {0, 0, 0}, {300, 45, 120}};
    for (const Vector3& angles : cases) {
        t.SetEulerAngles(angles);
        // The angles need not come back as they were set: -10 reads as 350. So the loop checks
        // their range and compares rotations, not numbers.
        const Vector3 read = t.EulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(read[axis], 0.0f);
            EXPECT_LT(read[axis], 360.0f);
        }
        // The angles read back describe the same rotation.
        const Quaternion again = Transform::EulerToQuaternion(read);
        // A quaternion and its negative are the same rotation, so a dot product of -1 is a match
        // as well; hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(again, t.Rotation())), 1.0f, 1e-5f)
            << angles.x << " " << angles.y << " " << angles.z;
    }
    t.SetEulerAngles({-10, 0, 0});
    EXPECT_NEAR(t.EulerAngles().x, 350.0f, 1e-3f);
}

TEST(Transform, ParentingKeepsWorldOrLocalPose) {
    TestScene scene;
    Transform& parent = scene.Create("parent").transform();
    Transform& child = scene.Create("child").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetPosition({10, 0, 4});

    child.SetParent(&parent);
    ExpectNear(child.Position(), {10, 0, 4});
    // The child is 4 units along world +Z from the parent. Yaw 90 puts the parent's +X on world
    // -Z, so that is -4 along its X, and scale 2 halves it to -2.
    ExpectNear(child.LocalPosition(), {-2, 0, 0});
    // World size is kept too, which takes a local scale of 0.5 under the parent's 2.
    ExpectNear(child.LossyScale(), {1, 1, 1});

    parent.SetPosition({0, 5, 0});
    ExpectNear(child.Position(), {0, 5, 4}); // children follow their parent

    child.SetParent(nullptr, false);
    ExpectNear(child.Position(), {-2, 0, 0}); // without world_position_stays the local pose is kept

    child.SetParent(&parent, false);
    ExpectNear(child.Position(), parent.TransformPoint(child.LocalPosition()));
    ExpectNear(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, LookAtAndCycles) {
    TestScene scene;
    Transform& eye = scene.Create("eye").transform();
    eye.SetPosition({0, 0, 0});
    eye.LookAt({0, 0, -5});
    ExpectNear(eye.Forward(), {0, 0, -1});
    ExpectNear(eye.Up(), {0, 1, 0});
    eye.LookAt({3, 4, 0});
    // The direction is normalized: (3, 4, 0) has length 5.
    ExpectNear(eye.Forward(), {0.6f, 0.8f, 0});
    eye.LookAt({0, 10, 0}); // straight up: still a valid rotation
    ExpectNear(eye.Forward(), {0, 1, 0});

    Transform& child = scene.Create("child", &eye).transform();
    int asserts = 0;
    SetAssertHandler([&asserts](std::string_view, std::string_view, const char*, int) { ++asserts; });
    // Would make eye a child of its own child. The call must assert once and leave the hierarchy
    // as it was.
    eye.SetParent(&child);
    // The handler refers to the local asserts, so it has to come off before the test returns.
    SetAssertHandler(nullptr);
    EXPECT_EQ(asserts, 1);
    EXPECT_EQ(eye.Parent(), nullptr);
}

} // namespace
} // namespace rh
