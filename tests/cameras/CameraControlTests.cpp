/*
 * Checks the camera switcher through its public calls and reads the outcome from the scene: the
 * current mode, the near clip plane, which of five view scripts are enabled, what each script
 * targets and which locomotive model is shown. Most tests build a fully wired rig whose
 * constructor runs one frame, so they begin after the switcher's start-up. The two that need a
 * switcher before its first frame, or one with nothing wired, build a bare scene instead. Switches
 * are called directly, and their effects are read at once without another frame.
 */
#include "cameras/CameraControl.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace rh {
namespace {

/// The gameplay camera: the switcher with the exterior and cab scripts on the camera object, the front, cross-out
/// and top scripts on objects of their own, and a locomotive whose camera points are distinct transforms.
struct CameraRig {
    // Members are initialised in declaration order, so the scene has to come first: every object
    // below is created in it.
    TestScene scene;
    GameObject& camera_object = scene.Create("Main");
    Camera& camera = camera_object.AddComponent<Camera>();
    // The exterior and interior scripts are never assigned to the switcher here; the scene start
    // test expects it to find them on its own object.
    CamTouchExt& exterior = camera_object.AddComponent<CamTouchExt>();
    CamTouchInt& interior = camera_object.AddComponent<CamTouchInt>();
    FrontCamera& front = scene.Create("FrontCam").AddComponent<FrontCamera>();
    CamTouchExt& crossout = scene.Create("CrossOutCam").AddComponent<CamTouchExt>();
    CamTouchExt& top = scene.Create("TopCam").AddComponent<CamTouchExt>();
    CameraControl& control = camera_object.AddComponent<CameraControl>();

    GameObject& locomotive = scene.Create("Locomotiva0");
    CarCameras& points = locomotive.AddComponent<CarCameras>();
    GameObject& cab_model = scene.Create("Interior", &locomotive.transform());
    GameObject& body_model = scene.Create("Exterior", &locomotive.transform());

    // Everything the switcher reads at start-up is assigned before the single frame at the end.
    // The default camera in particular would come too late after that frame.
    explicit CameraRig(int default_camera = 0, bool separate_cab = true) {
        control.DefaultCamera = default_camera;
        control.cam_front = &front;
        control.cam_crossout = &crossout;
        control.cam_top = &top;
        control.m_targetCams = &points;
        // Decides whether a switch may swap the cab and body models; false stands for a locomotive
        // without a separate cab.
        points.needs_interior_change = separate_cab;
        points.interiorMesh = &cab_model;
        points.exteriorMesh = &body_model;
        points.interiorCamera = &Point("interiorCamera");
        points.CameraLookAtPoint = &Point("CameraLookAtPoint");
        points.CameraLookAtPointFront = &Point("CameraLookAtPointFront");
        points.stationCamera = &Point("stationCamera");
        points.OutCrossCamera = &Point("OutCrossCamera");
        points.CameraTopPoint = &Point("CameraTopPoint");
        // Comes back as the exterior script's distMinLimit once UpdateTargets has run.
        points.viewMinDistance = 6.5f;
        // Starts from the outside look, cab hidden and body shown, which the tests without a model
        // swap rely on.
        cab_model.SetActive(false);
        scene.Step();
    }

    // Each point is a child object carrying its field's name, so a test can tell from the target's
    // object name which point was chosen.
    Transform& Point(const std::string& name) { return scene.Create(name, &locomotive.transform()).transform(); }

    /// Enabled state of exterior, interior, front, cross-out, top.
    std::array<bool, 5> Enabled() const {
        // The order matches the Enabled rows of the tests, so a new script must be added at the
        // same place in both.
        return {exterior.enabled(), interior.enabled(), front.enabled(), crossout.enabled(), top.enabled()};
    }
    // After start-up only one script is on, so a switch that leaves a script alone would look the
    // same as one that turns it off. Turning all five on first makes the difference visible.
    void EnableAll() {
        for (Component* script : std::array<Component*, 5>{&exterior, &interior, &front, &crossout, &top}) {
            script->SetEnabled(true);
        }
    }
};

using Enabled = std::array<bool, 5>;

TEST(CameraControl, SceneStartEnablesOnlyTheDefaultModesScript) {
    // Mode 2 is not the rig's usual default, so the front script being on shows that DefaultCamera
    // was read.
    CameraRig rig(2);
    EXPECT_EQ(rig.control.GetCurrentCam(), 2);
    EXPECT_EQ(rig.Enabled(), (Enabled{false, false, true, false, false}));
    EXPECT_EQ(rig.control.cam_exterior.Get(), &rig.exterior);
    EXPECT_EQ(rig.control.cam_interior.Get(), &rig.interior);
}

TEST(CameraControl, EachSwitchSetsModeClipScriptsTargetAndModels) {
    struct Row {
        const char* name;
        std::function<void(CameraControl&)> op;
        const char* log;
        int mode;
        float near_clip;
        // A true here can mean turned on or merely left alone. The exterior row keeps cross-out
        // and top on because that switch does not turn them off.
        Enabled enabled_after_all_on; // which scripts are left on when all five were on
        const char* target_script;    // whose target is set, and to which camera point
        const char* point;
        // With -1 the expectation is taken from the state before the switch.
        int cab_shown; // 1 shown, 0 hidden, -1 unchanged
    };
    // clang-format off
    const Row rows[] = {
        {"ExteriorCamera", &CameraControl::ExteriorCamera, "Exterior camera", 0, 2.0f,
         {true, false, false, true, true}, "exterior", "CameraLookAtPoint", 0},
        {"InteriorCamera", &CameraControl::InteriorCamera, "interior camera", 1, 0.4f,
         {false, true, false, false, false}, "interior", "interiorCamera", 1},
        {"ExteriorCameraFront", &CameraControl::ExteriorCameraFront, "Exterior front camera", 2, 2.0f,
         {false, false, true, false, false}, "front", "CameraLookAtPointFront", 0},
        {"OutCrossCamera", &CameraControl::OutCrossCamera, "out cross camera", 3, 2.0f,
         {false, false, false, false, false}, "crossout", "OutCrossCamera", -1},
        {"TopCamera", &CameraControl::TopCamera, "Top camera", 4, 2.0f,
         {false, false, false, false, true}, "top", "CameraTopPoint", -1},
        {"TrainStationCamera", &CameraControl::TrainStationCamera, "Exterior front camera train station", 2, 2.0f,
         {false, false, true, false, false}, "front", "stationCamera", -1},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both starting states are needed: a row with -1 must keep either one, and a row with 0 or
        // 1 must reach its state from either one.
        for (bool cab_was_shown : {false, true}) {
            CameraRig rig;
            rig.cab_model.SetActive(cab_was_shown);
            rig.body_model.SetActive(!cab_was_shown);
            // Differs from both 2.0 and 0.4, so a switch that forgot to set the clip plane would
            // fail.
            rig.camera.nearClipPlane = 0.3f;
            rig.EnableAll();
            // Created after the rig has run its first frame, so the one line expected below is the
            // switch's own.
            LogCapture log;
            row.op(rig.control);
            // Stops the test here if nothing was logged, since the next line reads the first
            // entry.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].text, row.log);
            EXPECT_EQ(rig.control.GetCurrentCam(), row.mode);
            EXPECT_FLOAT_EQ(rig.camera.nearClipPlane, row.near_clip);
            EXPECT_EQ(rig.Enabled(), row.enabled_after_all_on);
            const std::string script = row.target_script;
            // Any name not listed falls through to the top script, so a misspelt name in a row
            // would check the wrong target.
            Transform* target = script == "exterior"   ? rig.exterior.target.Get()
                                : script == "interior" ? rig.interior.target.Get()
                                : script == "front"    ? rig.front.target.Get()
                                : script == "crossout" ? rig.crossout.target.Get()
                                                       : rig.top.target.Get();
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->gameObject().Name(), row.point);
            // For example, the top row has -1: with the cab shown before, it is expected shown
            // after. The interior row has 1, so the cab is expected shown even when it started
            // hidden.
            const bool cab_expected = row.cab_shown == -1 ? cab_was_shown : row.cab_shown == 1;
            EXPECT_EQ(rig.cab_model.activeSelf(), cab_expected);
            EXPECT_EQ(rig.body_model.activeSelf(), !cab_expected);
        }
    }
}

TEST(CameraControl, LocomotiveWithoutSeparateCabNeverSwapsModels) {
    // The cab starts hidden and the body shown, and both must stay so through a switch into the
    // cab view and back out.
    CameraRig rig(0, false);
    rig.control.InteriorCamera();
    EXPECT_FALSE(rig.cab_model.activeSelf());
    EXPECT_TRUE(rig.body_model.activeSelf());
    rig.control.ExteriorCamera();
    EXPECT_FALSE(rig.cab_model.activeSelf());
    EXPECT_TRUE(rig.body_model.activeSelf());
}

TEST(CameraControl, ButtonCycleFollowsItsOwnCounter) {
    // Default 3 would lead to mode 4 if the button continued from the current mode; the expected 1
    // comes from the counter going from 0 to 1.
    CameraRig rig(3);
    rig.control.Next();
    EXPECT_EQ(rig.control.GetCurrentCam(), 1) << "the first press goes to the cab whatever the default";
    EXPECT_EQ(rig.Enabled(), (Enabled{false, true, false, false, false}));

    rig.control.ExteriorCamera(); // the direction button or a zone changes the mode
    rig.control.Next();
    EXPECT_EQ(rig.control.GetCurrentCam(), 2) << "the counter continues, not the mode";

    // The counter stands at 2, so three presses take it through 3 and 4 to 5.
    for (int press = 0; press < 3; ++press) {
        rig.control.Next();
    }
    // The fifth press selects mode 0 again while the counter still reads 5; it is not reset at the
    // moment of wrapping.
    EXPECT_EQ(rig.control.count, 5);
    EXPECT_EQ(rig.control.GetCurrentCam(), 0);
    EXPECT_TRUE(rig.exterior.enabled());
    EXPECT_EQ(rig.exterior.target.Get(), rig.points.CameraLookAtPoint.Get());
}

TEST(CameraControl, TopModeAfterCabLeavesCabModelShown) {
    CameraRig rig;
    // The cab view has to come first, as it is what shows the cab model. The top switch touches
    // neither model, so that state remains.
    rig.control.InteriorCamera();
    rig.control.TopCamera();
    EXPECT_TRUE(rig.cab_model.activeSelf());
    EXPECT_FALSE(rig.body_model.activeSelf());
}

TEST(CameraControl, TargetsFollowTheSliderAndTheLocomotiveChange) {
    CameraRig rig;
    Transform& wagon_point = rig.scene.Create("CameraLookAt").transform();
    // One call writes the same point to the switcher's own Target and to the exterior and interior
    // scripts.
    rig.control.UpdateTarget(&wagon_point);
    EXPECT_EQ(rig.control.Target.Get(), &wagon_point);
    EXPECT_EQ(rig.exterior.target.Get(), &wagon_point);
    EXPECT_EQ(rig.interior.target.Get(), &wagon_point);

    // Takes the points from m_targetCams again, which replaces the wagon point set above in both
    // scripts.
    rig.control.UpdateTargets();
    EXPECT_EQ(rig.exterior.target.Get(), rig.points.CameraLookAtPoint.Get());
    EXPECT_EQ(rig.front.target.Get(), rig.points.CameraLookAtPointFront.Get());
    EXPECT_EQ(rig.interior.target.Get(), rig.points.interiorCamera.Get());
    EXPECT_FLOAT_EQ(rig.exterior.distMinLimit, 6.5f);
    EXPECT_EQ(rig.control.GetCurrentCam(), 0) << "a locomotive change keeps the mode";
}

TEST(CameraControl, DisableEverythingLeavesCrossOutAndTopAlone) {
    CameraRig rig;
    // Without this, cross-out and top would already be off after start-up and the test could not
    // show that they are left alone.
    rig.EnableAll();
    rig.control.DisableEverything();
    EXPECT_EQ(rig.Enabled(), (Enabled{false, false, false, true, true}));
}

TEST(CameraControl, SwitchBeforeTheFirstFrameIsKeptBySceneStart) {
    // CameraRig cannot be used, because its constructor already runs the first frame.
    TestScene scene;
    GameObject& camera_object = scene.Create("Main");
    camera_object.AddComponent<Camera>();
    CamTouchExt& exterior = camera_object.AddComponent<CamTouchExt>();
    CamTouchInt& interior = camera_object.AddComponent<CamTouchInt>();
    CameraControl& control = camera_object.AddComponent<CameraControl>();
    // Start-up with this default would normally turn the interior script on, so finding it off
    // shows that the earlier call won.
    control.DefaultCamera = 1;
    // The cinematic intro takes the camera over during the session's start-up, before the switcher's first frame.
    control.DisableEverything();
    scene.Step();
    EXPECT_FALSE(exterior.enabled());
    EXPECT_FALSE(interior.enabled());
}

TEST(CameraControl, MissingScriptsAndPointsAreSkipped) {
    TestScene scene;
    GameObject& camera_object = scene.Create("Main");
    CameraControl& control = camera_object.AddComponent<CameraControl>();
    scene.Step();
    // Five presses visit modes 1, 2, 3, 4 and 0, so each view is selected once with no script,
    // camera or point to work on.
    for (int press = 0; press < 5; ++press) {
        control.Next();
    }
    control.TrainStationCamera();
    control.UpdateTargets();
    control.UpdateTarget(nullptr);
    // The mode is recorded even without a script to enable: the presses ended on 0, and the
    // station view then set 2.
    EXPECT_EQ(control.GetCurrentCam(), 2);
}

} // namespace
} // namespace rh
