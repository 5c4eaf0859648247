/*
 * Tests the scripts that copy a target's pose or turn with the mouse, by running a small scene
 * frame by frame and comparing the resulting transforms. The follow tests write a direction into
 * the session's train, run one frame and read the camera object's pose; the script reaches that
 * train through its main pointer. Steps in a table share one rig, so a row can depend on the row
 * before it. The mouse tests build a new scene per row and feed scripted movement instead.
 */
#include "CameraTestKit.h"
#include "cameras/CamFixed.h"
#include "cameras/CamRotation.h"
#include "cameras/MouseLookMobile.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using camera_test::Frame;
using camera_test::Near;
using camera_test::SameRotation;
using camera_test::Session;

// Pitch, yaw and roll are all non-zero, so a camera that copies the full heading can be told from
// one that takes the yaw alone.
const Vector3 kHeading{5, 30, 2};

/// A locomotive point and a follow script on its own object; the train's direction is set per row.
template <typename Cam>
struct FollowRig {
    // The scene is declared first because the session and the objects below are created in it;
    // members are destroyed in reverse order, so it also outlives the session.
    TestScene scene;
    Session session{scene};
    Transform& point = scene.Create("MinimapPoint").transform();
    GameObject& camera_object = scene.Create("MinimapCamera");
    Cam& cam = camera_object.AddComponent<Cam>();

    FollowRig() {
        point.SetPosition({40, 3, -12});
        point.SetEulerAngles(kHeading);
        cam.target = &point;
        cam.main = &session.main;
    }
};

TEST(FixedCamera, MinimapTurnsRoundWhileTheTrainReverses) {
    const Quaternion ahead = Transform::EulerToQuaternion(kHeading);
    // Turning round changes the yaw alone: {5, 30, 2} becomes {5, -150, 2}.
    const Quaternion behind = Transform::EulerToQuaternion(kHeading - Vector3(0, 180, 0));
    const struct {
        float direction;
        Quaternion plain, minimap;
    } steps[] = {
        {1, ahead, ahead},   {-1, ahead, behind}, {1, ahead, ahead},
        {-1, ahead, behind}, {0, ahead, behind}, // not a driving direction: the map keeps its last turn
    };
    // Each mode gets its own rig, but its five steps run on that one rig. The final step,
    // direction 0, expects the turn left by the -1 before it.
    for (bool minimap : {false, true}) {
        SCOPED_TRACE(minimap ? "minimap" : "plain");
        FollowRig<CamFixed> rig;
        rig.cam.isMiniMap = minimap;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.direction);
            rig.session.train.direction = step.direction;
            rig.scene.Step();
            EXPECT_TRUE(Near(rig.camera_object.transform().Position(), {40, 3, -12}));
            EXPECT_TRUE(SameRotation(rig.camera_object.transform().Rotation(), minimap ? step.minimap : step.plain));
        }
    }
}

// Pitch is fixed at 90 and roll at 0, so of the target's angles only the yaw of 30 shows. A
// direction of 0.5 counts as forward, and 0 after -1 keeps the reversed view.
TEST(RotationCamera, LooksStraightDownWithTheHeadingAndFlipsInReverse) {
    const Quaternion ahead = Transform::EulerToQuaternion({90, kHeading.y, 0});
    const Quaternion behind = Transform::EulerToQuaternion({90, kHeading.y - 180, 0});
    const struct {
        float direction;
        Quaternion expected;
    } steps[] = {{1, ahead}, {-1, behind}, {1, ahead}, {0.5f, ahead}, {-1, behind}, {0, behind}};
    FollowRig<CamRotation> rig;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.direction);
        rig.session.train.direction = step.direction;
        rig.scene.Step();
        EXPECT_TRUE(SameRotation(rig.camera_object.transform().Rotation(), step.expected));
        EXPECT_TRUE(Near(rig.camera_object.transform().Forward(), {0, -1, 0}));
    }
}

// Each axis unit turns 15 degrees. A move of {20, 10} px reads as 2 and 1: yaw goes from 10 to 10
// + 30 = 40, and rotationY to 15, which is applied as a pitch of -15. A vertical move of 100 px
// would give 150 and stops at 60.
TEST(MouseLook, AxesTurnTheViewWithinItsPitchLimits) {
    const struct {
        const char* name;
        MouseLookMobile::RotationAxes axes;
        Vector2 mouse; // pixels; 10 px read 1 on an axis
        float rotation_y;
        Vector3 angles; // local, degrees, each in -180..180
    } rows[] = {
        {"both", MouseLookMobile::MouseXAndY, {20, 10}, 15, {-15, 40, 0}},
        {"yaw only", MouseLookMobile::MouseX, {20, 10}, 0, {0, 40, 0}},
        {"pitch only", MouseLookMobile::MouseY, {20, 10}, 15, {-15, 10, 0}},
        {"pitch up to the limit", MouseLookMobile::MouseXAndY, {0, 100}, 60, {-60, 10, 0}},
        {"pitch down to the limit", MouseLookMobile::MouseY, {0, -100}, -60, {60, 10, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestScene scene;
        GameObject& object = scene.Create("Look");
        object.transform().SetLocalEulerAngles({0, 10, 0});
        MouseLookMobile& look = object.AddComponent<MouseLookMobile>();
        look.axes = row.axes;
        scene.Step();
        Input::Script().MouseMove({300, 300}, row.mouse, Frame(1));
        scene.Step();
        EXPECT_NEAR(look.rotationY, row.rotation_y, 1e-3f);
        EXPECT_TRUE(SameRotation(object.transform().LocalRotation(), Transform::EulerToQuaternion(row.angles)));
        scene.Step(3); // a still mouse turns nothing
        EXPECT_TRUE(SameRotation(object.transform().LocalRotation(), Transform::EulerToQuaternion(row.angles)));
    }
}

TEST(MouseLook, FreezesTheRotationOfItsBody) {
    TestScene scene;
    GameObject& object = scene.Create("Look");
    RigidBody& body = object.AddComponent<RigidBody>();
    // Set before the look script is added, so the test shows that the freeze is added to existing
    // constraints instead of replacing them.
    body.constraints = RigidbodyConstraints::FreezePositionX;
    object.AddComponent<MouseLookMobile>();
    scene.Step();
    EXPECT_EQ(body.constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
}

} // namespace
} // namespace rh
