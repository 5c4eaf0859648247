/*
 * Plays scripted touches to the two cab camera scripts, CamTouchInt and CamInterior, and compares
 * the resulting angles and placement with a turned and banked cab. Each table row builds a fresh
 * CabRig, so no angle carries over from the row before. The usual order is one scene step for the
 * scene start, then the pad flag and the finger script, then enough steps for the touches to play
 * out. The expected angles are fixed numbers, so a change to a script's turn speed, limits or
 * damping shows up as a failing row.
 */
#include "CameraTestKit.h"
#include "cameras/CamInterior.h"
#include "cameras/CamTouchInt.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using camera_test::AngleBetween;
using camera_test::Frame;
using camera_test::Near;
using camera_test::SameRotation;
using camera_test::Session;
using camera_test::Slide;

/// A locomotive heading 30 degrees to the right and banked by 4, its cab point, and a camera with one cab script aimed
/// at it.
template <typename Cam>
struct CabRig {
    TestScene scene;
    Session session{scene};
    GameObject& locomotive = scene.Create("Locomotive");
    Transform& point = scene.Create("interiorCamera", &locomotive.transform()).transform();
    GameObject& camera_object = scene.Create("Main");
    Cam& cam = camera_object.AddComponent<Cam>();

    CabRig() {
        locomotive.transform().SetPosition({5, 0, 20});
        locomotive.transform().SetEulerAngles({0, 30, 4});
        point.SetLocalPosition({0, 2, 3});
        cam.target = &point;
    }
    // Wraps the difference into -180 to 180 degrees, because Euler angles may come back as 0 to
    // 360. With the cab at 30 and the view 35 to the left, the camera can read 355; 355 - 30 =
    // 325, which becomes -35.
    float YawFromCab() const {
        float yaw = cam.transform().EulerAngles().y - point.EulerAngles().y;
        return yaw > 180.0f ? yaw - 360.0f : (yaw < -180.0f ? yaw + 360.0f : yaw);
    }
};

// One finger drag: dx and dy are its travel in pixels, x and y the expected yaw and pitch relative
// to the cab. Dragging up (positive dy) gives a negative pitch.
struct Turn {
    const char* name;
    bool pad;
    float dx, dy;
    float x, y;
};

TEST(CabView, FingerTurnsWithinTheCabLimits) {
    // 200 pixels turn the view by 10 degrees, or 0.05 per pixel. 2000 pixels would give 100 and
    // stop at the limit of 35; 1000 pixels down would give 50 and stop at 20.
    const Turn rows[] = {
        {"a little right", true, 200, 0, 10, 0}, {"far right", true, 2000, 0, 35, 0},
        {"far left", true, -2000, 0, -35, 0},    {"far down", true, 0, -1000, 0, 20},
        {"far up", true, 0, 1000, 0, -25},       {"pad not held", false, 200, 100, 0, 0},
    };
    for (const Turn& row : rows) {
        SCOPED_TRACE(row.name);
        CabRig<CamTouchInt> rig;
        rig.cam.distance = 0.5f;
        rig.scene.Step();
        InputController::restrictPressed = row.pad;
        Slide(0, {{1000, 500}, {1000 + row.dx / 2, 500 + row.dy / 2}, {1000 + row.dx, 500 + row.dy}});
        rig.scene.Step(4);
        EXPECT_NEAR(rig.cam.x, row.x, 1e-3f);
        EXPECT_NEAR(rig.cam.y, row.y, 1e-3f);
        rig.scene.Step(120); // long after the last turn the view sits exactly on its angles
        EXPECT_NEAR(rig.YawFromCab(), row.x, 0.01f);
        const float pitch = rig.cam.transform().EulerAngles().x;
        // An upward pitch can be reported as 335 rather than -25, so it is unwrapped before the
        // comparison.
        EXPECT_NEAR(pitch > 180.0f ? pitch - 360.0f : pitch, row.y, 0.01f);
        // The camera sits dist behind the cab point along its own line of sight, so turning the
        // view also swings its position round the point.
        EXPECT_TRUE(Near(rig.cam.transform().Position(),
                         rig.point.Position() + rig.cam.transform().Rotation() * Vector3(0, 0, -rig.cam.dist)));
    }
}

TEST(CabView, DoubleTapCentresTheViewWithoutThePad) {
    CabRig<CamTouchInt> rig;
    rig.scene.Step();
    // Non-zero angles are set after the scene start, so the zeros below show that the taps centred
    // the view.
    rig.cam.x = 20.0f;
    rig.cam.y = 10.0f;
    Input::Script().Tap(0, {400, 400}, Frame(1));
    Input::Script().Tap(0, {401, 400}, Frame(3));
    rig.scene.Step(5);
    EXPECT_FLOAT_EQ(rig.cam.x, 0.0f);
    EXPECT_FLOAT_EQ(rig.cam.y, 0.0f);
}

TEST(CabView, FollowsTheCabSlowlyOnlyRightAfterATouchTurn) {
    // Within the slow period one frame closes the yaw gap in two blends: 60 * (1 - 2/60) = 58,
    // then 58 * (1 - 10/60) = 48.3 degrees left. Roll closes 2/60 of its 6 degrees, from 4 to 4.2.
    // The rows at 1.4 and 1.6 seconds bracket the end of that period, after which the camera snaps
    // to the cab.
    const struct {
        float seconds_since_turn;
        float lag;  // degrees behind a sudden 60 degree turn of the cab, one frame later
        float roll; // after the cab banked from 4 to 10 degrees in the same frame
    } rows[] = {
        {0.5f, 60.0f * (1 - 2.0f / 60) * (1 - 10.0f / 60), 4 + 6.0f * 2.0f / 60},
        {1.4f, 60.0f * (1 - 2.0f / 60) * (1 - 10.0f / 60), 4 + 6.0f * 2.0f / 60},
        {1.6f, 0.0f, 10.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds_since_turn);
        CabRig<CamTouchInt> rig;
        rig.scene.Step(200);
        ASSERT_NEAR(rig.YawFromCab(), 0.0f, 1e-3f);
        rig.locomotive.transform().SetEulerAngles({0, 90, 10});
        // The next step runs one frame later, so the frame time is added to make the age in that
        // frame match the row.
        rig.cam.rotating_with_touch = Time::time() + rig.scene.FrameTime() - row.seconds_since_turn;
        rig.scene.Step();
        // The cab turned right and the view trails it, so the yaw is negative and its sign is
        // flipped to give the lag.
        EXPECT_NEAR(-rig.YawFromCab(), row.lag, 0.05f);
        EXPECT_NEAR(rig.cam.transform().EulerAngles().z, row.roll, 0.05f);
    }
}

TEST(CabView, PinchMovesOnlyTheHelperNotTheView) {
    // Zoom grows by 0.0005 per pixel of spread and is limited to -0.05 and 0.15: 400 pixels would
    // give 0.2 and stop at 0.15, -200 would give -0.1 and stop at -0.05.
    const struct {
        float spread; // change of the finger separation in one move, pixels
        float zoom;
    } rows[] = {{60, 0.03f}, {-60, -0.03f}, {400, 0.15f}, {-200, -0.05f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spread);
        CabRig<CamTouchInt> rig;
        rig.cam.distance = 0.5f;
        rig.cam.distDamping = 1000.0f;
        rig.cam.ResetTHelper();
        rig.scene.Step();
        ASSERT_NE(rig.cam.t_helper.Get(), nullptr);
        EXPECT_EQ(rig.cam.t_helper->gameObject().Name(), "t_helper");
        EXPECT_EQ(rig.cam.t_helper->Parent(), &rig.locomotive.transform());
        InputController::restrictPressed = true;
        // Each finger makes half of the change in opposite directions; for 60 the separation goes
        // from 400 to 460 pixels.
        Slide(0, {{600, 300}, {600 - row.spread / 2, 300}});
        Slide(1, {{1000, 300}, {1000 + row.spread / 2, 300}});
        rig.scene.Step(3);
        EXPECT_NEAR(rig.cam.zoom, row.zoom, 1e-5f);
        EXPECT_TRUE(Near(rig.cam.t_helper->LocalPosition(), Vector3(0, 2, 3 - 0.5f + row.zoom), 1e-5f));
        EXPECT_TRUE(Near(rig.cam.transform().Position(),
                         rig.point.Position() + rig.cam.transform().Rotation() * Vector3(0, 0, -0.5f), 1e-5f))
            << "the view does not zoom";
    }
}

TEST(CabLookAround, FingerTurnsALittleAndSpringsBackOnLift) {
    // This script turns faster than the touch one: 100 pixels give 25 degrees. The limits are
    // uneven, 40 right against 35 left and 20 down against 8 up.
    const Turn rows[] = {
        {"a little right", true, 100, 0, 25, 0}, {"far right", true, 400, 0, 40, 0},
        {"far left", true, -400, 0, -35, 0},     {"far down", true, 0, -200, 0, 20},
        {"far up", true, 0, 200, 0, -8},         {"pad not held", false, 100, 100, 0, 0},
    };
    for (const Turn& row : rows) {
        SCOPED_TRACE(row.name);
        CabRig<CamInterior> rig;
        rig.cam.y = 7.0f; // the scene start straightens it
        rig.scene.Step();
        EXPECT_FLOAT_EQ(rig.cam.y, 0.0f);
        InputController::restrictPressed = row.pad;
        Slide(0, {{1000, 500}, {1000 + row.dx / 2, 500 + row.dy / 2}, {1000 + row.dx, 500 + row.dy}});
        rig.scene.Step(4);
        EXPECT_NEAR(rig.cam.x, row.x, 1e-3f);
        EXPECT_NEAR(rig.cam.y, row.y, 1e-3f);
        // The finger's angles add to the cab's heading of 30, and the bank of 4 is kept.
        EXPECT_TRUE(SameRotation(rig.cam.transform().Rotation(), Transform::EulerToQuaternion({row.y, row.x + 30, 4})));
        EXPECT_TRUE(Near(rig.cam.transform().Position(), rig.point.Position()));

        // A single step after the lift must bring the view back exactly; there is no easing to
        // wait for.
        Input::Script().TouchUp(0, Frame(1));
        rig.scene.Step();
        EXPECT_FLOAT_EQ(rig.cam.x, 0.0f);
        EXPECT_FLOAT_EQ(rig.cam.y, 0.0f);
        EXPECT_TRUE(SameRotation(rig.cam.transform().Rotation(), rig.point.Rotation()));
    }
}

} // namespace
} // namespace rh
