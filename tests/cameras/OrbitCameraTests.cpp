/*
 * Tests the orbiting and cab cameras: angle folding, distances, touch gestures, obstacles,
 * shaking, pausing and the loss of the target. Most tests build a rig that aims one camera script
 * at a point on a locomotive, change public fields or script touches, run frames and read back the
 * script's angles, distance and transform. Expected values follow from a frame of 1/60 second and
 * the damping rates. The session's constructor clears the shared input and pause flags, so a test
 * sets them after building its session and before running the frames that depend on them.
 */
#include "CameraTestKit.h"
#include "cameras/CamTouchExt.h"
#include "cameras/CamTouchInt.h"
#include "cameras/FrontCamera.h"
#include "cameras/MobileOrbitCam.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rh {
namespace {

using camera_test::Frame;
using camera_test::Near;
using camera_test::SameRotation;
using camera_test::Session;
using camera_test::Slide;

/// A locomotive's camera point and a camera with one orbit script aimed at it.
template <typename Cam>
struct OrbitRig {
    // Declaration order matters: the session and the objects are created in the scene, and the
    // camera component needs its object first.
    TestScene scene;
    Session session{scene};
    GameObject& locomotive = scene.Create("Locomotive");
    Transform& point = scene.Create("CameraLookAtPoint", &locomotive.transform()).transform();
    GameObject& camera_object = scene.Create("Main");
    Cam& cam = camera_object.AddComponent<Cam>();

    // The target and the session are assigned before the first frame runs. That frame is part of
    // the rig, so values a test sets afterwards override what the script set up in it.
    OrbitRig() {
        cam.target = &point;
        cam.main = &session.main;
        scene.Step();
    }
    /// Where the camera stands without shaking, from its own rotation and current distance.
    Vector3 Unshaken() const { return point.Position() + cam.transform().Rotation() * Vector3(0, 0, -cam.dist); }
};

TEST(CameraClampAngle, OrbitFoldsIntoItsWindowAndCabFoldsOnceThenClamps) {
    // An angle outside the window goes to the nearer edge, measured round the circle. For -20..80
    // the turning point is 210: 209 lies 129 degrees past 80 but 131 short of 340, so it gives 80,
    // while 211 gives -20. A window of 350..20 runs through zero as 350..380, so 10 comes back as
    // 370.
    const struct {
        float angle, min, max, expected;
    } orbit[] = {
        {370, -20, 80, 10},   {-100, -20, 80, -20}, {100, -20, 80, 80}, {209, -20, 80, 80}, {211, -20, 80, -20},
        {-380, -20, 80, -20}, {45, -20, 80, 45},    {730, -20, 80, 10}, {10, 350, 20, 370}, {-30, 350, 20, 350},
    };
    for (const auto& row : orbit) {
        SCOPED_TRACE(testing::Message() << row.angle << " in " << row.min << ".." << row.max);
        EXPECT_FLOAT_EQ(TouchOrbitCamera::ClampAngle(row.angle, row.min, row.max), row.expected);
        EXPECT_FLOAT_EQ(MobileOrbitCam::ClampAngle(row.angle, row.min, row.max), row.expected);
    }
    // The cab version adds or subtracts 360 once and then clamps. -400 becomes -40 and stops at
    // -35; 720 becomes 360, still too large, and stops at 35 instead of reaching 0.
    const struct {
        float angle, min, max, expected;
    } cab[] = {
        {-370, -35, 35, -10}, {370, -35, 35, 10}, {-400, -35, 35, -35},
        {720, -35, 35, 35},   {50, -35, 35, 35},  {-20, -25, 20, -20},
    };
    for (const auto& row : cab) {
        SCOPED_TRACE(testing::Message() << row.angle << " in " << row.min << ".." << row.max);
        EXPECT_FLOAT_EQ(CamTouchInt::ClampAngle(row.angle, row.min, row.max), row.expected);
    }
}

// Returns the distance one exterior or front camera takes at a given train speed. Distance and
// speed are set before Init and the single frame, so that frame already works with both. Each call
// builds a new rig, which keeps one speed from influencing the next.
template <typename Cam>
float SettledOrbitDistance(float speed) {
    OrbitRig<Cam> rig;
    rig.cam.distance = 10.0f;
    rig.session.train.speed = speed;
    rig.cam.Init(); // snaps the distance during the first second
    rig.scene.Step();
    return rig.cam.dist;
}

// The cab camera gets here without Init: a damping of 1000 is about 16.7 per frame at 1/60 second,
// more than a full step, so one frame reaches the final distance.
float SettledCabDistance(float speed) {
    OrbitRig<CamTouchInt> rig;
    rig.cam.distance = 0.5f;
    rig.cam.distDamping = 1000.0f;
    rig.session.train.speed = speed;
    rig.scene.Step();
    return rig.cam.dist;
}

TEST(CameraDistance, TrainSpeedSetsTheDistanceEachViewSettlesAt) {
    // The rows sit on both sides of each change. The exterior offset is -0.1 from 0.5 on, 0.52
    // from exactly 10 and 0.53 from exactly 40. Front and cab still have no offset at 1.0 and have
    // theirs at 1.5. A front camera at speed 120 therefore settles at 10 - 0.1 = 9.9.
    const struct {
        float speed;
        float exterior, front, cab; // offsets from the wanted distance
    } rows[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},       {0.5f, -0.1f, 0.0f, 0.0f},     {1.0f, -0.1f, 0.0f, 0.0f},
        {1.5f, -0.1f, -0.1f, -0.02f},   {3.0f, -0.1f, -0.1f, -0.02f},  {9.9f, -0.1f, -0.1f, -0.02f},
        {10.0f, 0.52f, -0.1f, -0.02f},  {39.9f, 0.52f, -0.1f, -0.02f}, {40.0f, 0.53f, -0.1f, -0.02f},
        {120.0f, 0.53f, -0.1f, -0.02f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        EXPECT_NEAR(SettledOrbitDistance<CamTouchExt>(row.speed), 10.0f + row.exterior, 1e-4f);
        EXPECT_NEAR(SettledOrbitDistance<FrontCamera>(row.speed), 10.0f + row.front, 1e-4f);
        EXPECT_NEAR(SettledCabDistance(row.speed), 0.5f + row.cab, 1e-4f);
    }
}

enum class Gesture { Drag, Pinch, DoubleTap };

// Only queues events for coming frames; nothing reaches a camera until the caller steps the scene.
// Frame numbers count from the moment of the call, so no frames may run between this call and the
// steps meant to play the gesture.
void Perform(Gesture gesture) {
    InputScript& script = Input::Script();
    switch (gesture) {
    case Gesture::Drag: // 30 px right and 8 px down in two moves
        Slide(0, {{100, 100}, {110, 96}, {130, 92}});
        break;
    case Gesture::Pinch: // fingers 100 px apart spread to 140, then to 200
        Slide(0, {{100, 100}, {80, 100}, {50, 100}});
        Slide(1, {{200, 100}, {220, 100}, {250, 100}});
        break;
    case Gesture::DoubleTap:
        script.Tap(0, {300, 300}, Frame(1));
        script.Tap(0, {302, 301}, Frame(3));
        break;
    }
}

// Runs one gesture on a new rig and compares the angles and the wanted distance. The starting
// values 100, 40 and 10 differ from the reset result in both angles, so a reset cannot be mistaken
// for no change.
template <typename Cam>
void CheckTouchRow(Gesture gesture, bool pad, float x, float y, float distance) {
    OrbitRig<Cam> rig;
    // The pitch of 10 shows up in the reset row, where y becomes 20 + 10 = 30.
    rig.point.SetLocalEulerAngles({10, 0, 0});
    rig.cam.distance = 10.0f;
    rig.cam.x = 100.0f;
    rig.cam.y = 40.0f;
    // Has to come after the rig is built, because the session's constructor clears this flag.
    InputController::restrictPressed = pad;
    Perform(gesture);
    // The last scripted event falls on the third frame, so six frames play the whole gesture and
    // leave time for its effect.
    rig.scene.Step(6);
    EXPECT_NEAR(rig.cam.x, x, 1e-3f);
    EXPECT_NEAR(rig.cam.y, y, 1e-3f);
    EXPECT_NEAR(rig.cam.distance, distance, 1e-3f);
}

TEST(OrbitTouch, PadGatesTurningAndPinchingButNotTheDoubleTapReset) {
    // The exterior camera turns 1 degree per pixel across and 0.5 per pixel down: 30 px and 8 px
    // take 100 and 40 to 130 and 44. The front camera turns five times as fast, to 250 and 60.
    // Spreading the fingers from 100 to 200 px apart takes 100 * 0.01 = 1 off the distance.
    const struct {
        const char* name;
        Gesture gesture;
        bool pad;
        float exterior_x, exterior_y, front_x, front_y, distance;
    } rows[] = {
        {"drag turns by the speeds", Gesture::Drag, true, 130, 44, 250, 60, 10},
        {"drag without the pad", Gesture::Drag, false, 100, 40, 100, 40, 10},
        {"spreading brings the camera closer", Gesture::Pinch, true, 100, 40, 100, 40, 9},
        {"pinch without the pad", Gesture::Pinch, false, 100, 40, 100, 40, 10},
        // Reset: behind the target, raised over the target's pitch of 10.
        {"double tap resets", Gesture::DoubleTap, false, 0, 30, 0, 30, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            SCOPED_TRACE("exterior");
            CheckTouchRow<CamTouchExt>(row.gesture, row.pad, row.exterior_x, row.exterior_y, row.distance);
        }
        {
            SCOPED_TRACE("front");
            CheckTouchRow<FrontCamera>(row.gesture, row.pad, row.front_x, row.front_y, row.distance);
        }
    }
}

TEST(OrbitPlacement, KeepsAnglesAndDistanceInTheirLimits) {
    // The horizontal angle wraps into one turn, so -90 becomes 270 and 720 becomes 0. The vertical
    // angle is clamped to -20..80 and the distance to 5..50. The corrected values are written back
    // to the script's own fields, which is where the test reads them.
    const struct {
        float x, y, distance;
        float expected_x, expected_y, expected_distance;
    } rows[] = {
        {370, 90, 2, 10, 80, 5},
        {-90, -100, 70, 270, -20, 50},
        {720, 45, 12, 0, 45, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y << ", " << row.distance);
        OrbitRig<CamTouchExt> rig;
        rig.cam.x = row.x;
        rig.cam.y = row.y;
        rig.cam.distance = row.distance;
        rig.scene.Step();
        EXPECT_NEAR(rig.cam.x, row.expected_x, 1e-3f);
        EXPECT_NEAR(rig.cam.y, row.expected_y, 1e-3f);
        EXPECT_NEAR(rig.cam.distance, row.expected_distance, 1e-3f);
    }
}

TEST(OrbitPlacement, SnapsDuringTheFirstSecondThenFollowsSmoothly) {
    OrbitRig<CamTouchExt> rig;
    // The locomotive is moved before Init, and the camera point, its child with no offset of its
    // own, moves along. The camera must therefore reach the new place in the one frame that
    // follows.
    rig.locomotive.transform().SetPosition({10, 2, -5});
    rig.locomotive.transform().SetEulerAngles({0, 90, 0});
    rig.cam.initialAngle = 30.0f;
    rig.cam.distance = 8.0f;
    rig.cam.Init();
    const float started = Time::time();
    rig.scene.Step();

    // The yaw is the locomotive's 90 less the initial angle of 30, and the pitch is the default
    // raise of 20 over a level target.
    const Quaternion wanted = Transform::EulerToQuaternion({20, 60, 0});
    EXPECT_TRUE(SameRotation(rig.cam.transform().Rotation(), wanted));
    EXPECT_TRUE(Near(rig.cam.transform().Position(), Vector3(10, 2, -5) + wanted * Vector3(0, 0, -8)));
    ASSERT_NE(rig.cam.target_helper.Get(), nullptr);
    EXPECT_EQ(rig.cam.target_helper->Parent(), &rig.point);

    // Checks each frame of the first second, then runs one more. The frame that takes the elapsed
    // time past one second ends the loop, and by then the normal damping must be in place.
    while (Time::time() - started <= 1.0f) {
        EXPECT_FLOAT_EQ(rig.cam.orbitDamping, 100.0f);
        EXPECT_FLOAT_EQ(rig.cam.distDamping, 100.0f);
        EXPECT_FALSE(rig.cam.init_dist_set);
        rig.scene.Step();
    }
    EXPECT_FLOAT_EQ(rig.cam.orbitDamping, 2.0f);
    EXPECT_FLOAT_EQ(rig.cam.distDamping, 1.0f);
    EXPECT_TRUE(rig.cam.init_dist_set);

    // Now a sharp turn of the train is followed over many frames, not at once.
    rig.locomotive.transform().SetEulerAngles({0, 180, 0});
    // The same offset of 30 applies after the turn: 180 - 30 = 150, which is 90 degrees away from
    // the old yaw of 60.
    const Quaternion turned = Transform::EulerToQuaternion({20, 150, 0});
    rig.scene.Step();
    // With a damping of 2, one frame covers 2/60 of the remaining angle: 90 degrees shrink to 87.
    EXPECT_NEAR(camera_test::AngleBetween(rig.cam.transform().Rotation(), turned), 90.0f * (1.0f - 2.0f / 60.0f), 0.5f);
    rig.scene.Step(600);
    EXPECT_TRUE(SameRotation(rig.cam.transform().Rotation(), turned, 0.1f));
}

/// Straight behind the camera point along -Z, raised 20 degrees; a wall across the view at `wall` metres.
struct OcclusionRig : OrbitRig<CamTouchExt> {
    GameObject* wall = nullptr;

    // Init is what turns the obstacle probe on, and the frame after it snaps the camera to
    // distance 10. A wall must be placed after this, so that each test starts from an unobstructed
    // view.
    OcclusionRig() {
        cam.distance = 10.0f;
        cam.Init();
        scene.Step();
    }
    // The box is 1 thick and centred half a metre beyond the given distance, so its face towards
    // the camera point lies exactly there. At 40 by 40 the climbing ray cannot pass over or beside
    // it.
    void PlaceWall(float near_face) {
        wall = &scene.Create("Wall");
        wall->transform().SetPosition({0, 0, -(near_face + 0.5f)});
        wall->AddComponent<BoxCollider>().size = Vector3(40, 40, 1);
    }
};

TEST(OrbitOcclusion, ObstaclePullsTheCameraInAndCloseOnesTiltItDown) {
    // A wall at 5 along the ground is met at 5 / cos 20 = 5.32 along the ray, and one at 12 at
    // about 12.77, which is beyond the camera at 10.
    const float slant = std::cos(20.0f * Mathf::kDeg2Rad); // the ray climbs at the camera's 20 degrees
    // The share of the remaining way covered in one frame when an obstacle pulls the camera in. It
    // applies even in the first second after Init: the close wall gives 10 - 6 * 0.05 = 9.7 and
    // the far one about 9.77, not a jump to the goal.
    const float rate = 3.0f / 60.0f;
    const struct {
        const char* name;
        float wall;
        float dist;
        float y;
        bool y_set;
    } rows[] = {
        {"close wall: towards 4 and look down", 2.2f, 10 + (4 - 10) * rate, 55, true},
        {"far wall: towards the hit", 5.0f, 10 + (5.0f / slant - 10) * rate, 20, false},
        {"wall beyond the camera", 12.0f, 10, 20, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OcclusionRig rig;
        rig.PlaceWall(row.wall);
        rig.scene.Step();
        EXPECT_NEAR(rig.cam.dist, row.dist, 1e-3f);
        EXPECT_FLOAT_EQ(rig.cam.y, row.y);
        EXPECT_EQ(rig.cam.y_set, row.y_set);
    }
}

TEST(OrbitOcclusion, TiltReturnsWhenTheViewClears) {
    OcclusionRig rig;
    // A pitched target shows that both the tilt and the return are measured from its pitch: 55 + 5
    // = 60 while blocked, 20 + 5 = 25 once clear.
    rig.point.SetLocalEulerAngles({5, 0, 0});
    rig.PlaceWall(2.2f);
    // These frames still fall in the first second after Init, when the rotation snaps, so the tilt
    // is already complete in the transform.
    rig.scene.Step(2);
    EXPECT_TRUE(rig.cam.y_set);
    EXPECT_NEAR(rig.cam.transform().EulerAngles().x, 60.0f, 0.05f) << "55 over the target's pitch";
    rig.wall->SetActive(false);
    rig.scene.Step();
    EXPECT_FALSE(rig.cam.y_set);
    EXPECT_FLOAT_EQ(rig.cam.y, 25.0f);
}

// The wall's near face is 2.5 from the point, well inside the distance of 10, yet the camera
// neither moves in nor tilts. The high damping makes the first frame reach 10, so any later change
// of distance would come from the probe.
TEST(OrbitOcclusion, NoProbeWithoutInit) {
    OrbitRig<CamTouchExt> rig;
    rig.cam.distance = 10.0f;
    rig.cam.distDamping = 1000.0f;
    rig.scene.Step();
    GameObject& wall = rig.scene.Create("Wall");
    wall.transform().SetPosition({0, 0, -3});
    wall.AddComponent<BoxCollider>().size = Vector3(40, 40, 1);
    rig.scene.Step();
    EXPECT_FLOAT_EQ(rig.cam.dist, 10.0f);
    EXPECT_FALSE(rig.cam.y_set);
}

// Counts the frames in which the camera is off its unshaken place. That place is worked out anew
// each frame from the current rotation and distance, so normal following is not counted as
// shaking.
template <typename Cam>
int ShakenFrames(float decrease_factor) {
    OrbitRig<Cam> rig;
    rig.cam.distance = 10.0f;
    // Lets the camera settle before the shake starts.
    rig.scene.Step(30);
    rig.cam.shake = 0.26f;
    rig.cam.decreaseFactor = decrease_factor;
    int shaken = 0;
    for (int frame = 0; frame < 40; ++frame) {
        rig.scene.Step();
        const float offset = glm::length(rig.cam.transform().Position() - rig.Unshaken());
        EXPECT_LE(offset, rig.cam.shakeAmount + 1e-4f);
        if (offset > 1e-4f) {
            // The count equals the frame index only while every earlier frame shook too, so a
            // pause in the shaking fails here.
            EXPECT_EQ(shaken, frame) << "shaking ends once and for all";
            ++shaken;
        }
    }
    return shaken;
}

TEST(OrbitShake, ShakesWithinItsRadiusForTheGivenTime) {
    // Each frame takes the factor times 1/60 second off the remaining time. With factor 1, 15
    // frames use 0.25 s and the 0.01 left over still gives a 16th; with factor 2, 0.26 * 60 / 2 =
    // 7.8 rounds up to 8.
    const struct {
        float decrease_factor;
        int frames; // 0.26 s of shaking at 60 frames a second
    } rows[] = {{1.0f, 16}, {2.0f, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.decrease_factor);
        EXPECT_EQ(ShakenFrames<CamTouchExt>(row.decrease_factor), row.frames);
        EXPECT_EQ(ShakenFrames<MobileOrbitCam>(row.decrease_factor), row.frames);
    }
}

// Lets the camera run, then either removes its target or pauses the game, and expects the pose to
// stay as it was. The paused case also checks that the camera moves again afterwards.
template <typename Cam>
void CheckHoldsStill(bool lose_target) {
    TestScene scene;
    Session session(scene);
    Transform& point = scene.Create("Point").transform();
    GameObject& camera_object = scene.Create("Main");
    camera_object.AddComponent<Cam>().target = &point;
    scene.Step(5);
    if (lose_target) {
        Destroy(&point.gameObject()); // gone at the end of the next frame
        scene.Step();
    }
    // Recorded after the target has gone, so movement during the frame that removes it does not
    // count.
    const Vector3 position = camera_object.transform().Position();
    const Quaternion rotation = camera_object.transform().Rotation();
    if (!lose_target) {
        // The target is moved and turned while paused; with a resting target a camera that ignored
        // the pause could hold still as well.
        MainGameplay::paused = true;
        point.SetPosition({30, 0, 30});
        point.SetEulerAngles({0, 120, 0});
    }
    scene.Step(20);
    EXPECT_TRUE(Near(camera_object.transform().Position(), position, 1e-5f));
    EXPECT_TRUE(SameRotation(camera_object.transform().Rotation(), rotation, 1e-3f));
    if (!lose_target) {
        MainGameplay::paused = false;
        scene.Step(20);
        EXPECT_FALSE(Near(camera_object.transform().Position(), position, 1.0f)) << "moves again";
    }
}

TEST(GameplayCameras, HoldStillWhilePausedOrWithoutTarget) {
    for (bool lose_target : {false, true}) {
        SCOPED_TRACE(lose_target ? "without target" : "paused");
        CheckHoldsStill<CamTouchExt>(lose_target);
        CheckHoldsStill<FrontCamera>(lose_target);
        CheckHoldsStill<CamTouchInt>(lose_target);
    }
}

// The starting yaw is taken as it is, 45, while the pitch of 10 gets the raise of 20 and becomes
// 30. The body's existing constraint must survive next to the added one.
TEST(MobileOrbit, StartsFromItsOwnAnglesAndFreezesItsBody) {
    TestScene scene;
    Session session(scene);
    GameObject& camera_object = scene.Create("OrbitCam");
    camera_object.transform().SetEulerAngles({10, 45, 0});
    RigidBody& body = camera_object.AddComponent<RigidBody>();
    body.constraints = RigidbodyConstraints::FreezePositionY;
    MobileOrbitCam& cam = camera_object.AddComponent<MobileOrbitCam>();
    scene.Step();
    EXPECT_NEAR(cam.x, 45.0f, 1e-3f);
    EXPECT_NEAR(cam.y, 30.0f, 1e-3f);
    EXPECT_EQ(body.constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
}

// A drag of 30 px turns 5 degrees per pixel, to 150. Spreading by 50 px takes 0.1 per pixel off
// the default distance of 15, leaving 10. In the blocked rows both values keep their starting
// state.
TEST(MobileOrbit, TouchesTurnAndZoomOnlyWhileNoDashboardControlIsHeld) {
    const struct {
        const char* name;
        bool* held; // a dashboard flag set during the gesture, or null
        bool pad;
        float x;        // after 30 px to the right
        float distance; // after spreading 100 px to 150
    } rows[] = {
        {"free", nullptr, true, 150, 10},
        {"pad not held", nullptr, false, 0, 15},
        {"power slider held", &InputController::sliderPressed, true, 0, 15},
        {"camera button held", &InputController::cameraPressed, true, 0, 15},
        {"light switch held", &InputController::lights_switchPressed, true, 0, 15},
        {"direction button held", &InputController::dirchangerPressed, true, 0, 15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool pinch : {false, true}) {
            TestScene scene;
            // A new session for each pass clears the flag the previous pass set through its
            // pointer, so the flags below must be set after this line.
            Session session(scene);
            MobileOrbitCam& cam = scene.Create("OrbitCam").AddComponent<MobileOrbitCam>();
            scene.Step();
            InputController::restrictPressed = row.pad;
            if (row.held != nullptr) {
                *row.held = true;
            }
            if (pinch) {
                Slide(0, {{100, 100}, {75, 100}});
                Slide(1, {{200, 100}, {225, 100}});
            } else {
                Slide(0, {{100, 100}, {130, 100}});
            }
            scene.Step(4);
            EXPECT_NEAR(cam.x, pinch ? 0.0f : row.x, 1e-3f);
            EXPECT_NEAR(cam.distance, pinch ? row.distance : 15.0f, 1e-3f);
        }
    }
}

TEST(MobileOrbit, RotateOnlyLeavesThePositionAloneUnlessShaking) {
    OrbitRig<MobileOrbitCam> rig;
    // With this flag the script turns the camera but leaves its position alone, until a shake is
    // running.
    rig.cam.lerp_movement = true;
    rig.camera_object.transform().SetPosition({3, 4, 5});
    rig.cam.x = 90.0f;
    rig.scene.Step(10);
    EXPECT_TRUE(Near(rig.cam.transform().Position(), {3, 4, 5}, 1e-5f));
    EXPECT_GT(rig.cam.transform().EulerAngles().y, 10.0f) << "still turns towards its angles";
    rig.cam.shake = 0.1f;
    rig.scene.Step();
    // The allowance is the shake radius: the camera has jumped from {3, 4, 5} to its orbit and may
    // be off it by the shake alone.
    EXPECT_LE(glm::length(rig.cam.transform().Position() - rig.Unshaken()), rig.cam.shakeAmount + 1e-4f)
        << "a shake puts the camera on its orbit";
}

} // namespace
} // namespace rh
