/*
 * Moves the camera slider along a coupled train and checks which look-at point the view scripts
 * receive. The rig couples three wagons to the layout's locomotive, and each test sets a slider
 * value, runs the session's slider update and reads the exterior script's target. The slider acts
 * only in the exterior view, mode 0, so the tests depend on the current mode as well as on the
 * value.
 */
#include "cameras/CameraControl.h"
#include "platform/ui/Slider.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"
#include "support/TestScene.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh {
namespace {

/// The layout's locomotive with a coupled set of three wagons, each with its camera point.
struct SliderRig {
    TestScene scene;
    // Built from the scene above, and the references below are taken from it, so this order of
    // members must stay.
    test::TestLayout layout{scene};
    MainGameplay& main = layout.Main();
    CameraControl& cameras = *main.main_camera;
    std::vector<Transform*> wagon_points;

    SliderRig() {
        scene.Step();
        Vagoane& set = scene.Create("vagoane0").AddComponent<Vagoane>();
        for (int i = 0; i < 3; ++i) {
            GameObject& wagon = scene.Create("vagon" + std::to_string(i), &set.transform());
            Vagon& vagon = wagon.AddComponent<Vagon>();
            vagon.CameraLookAt = &scene.Create("CameraLookAt" + std::to_string(i), &wagon.transform()).transform();
            wagon_points.push_back(vagon.CameraLookAt);
            set.vagoane.emplace_back(&vagon);
        }
        main.vagoane = &set;
        main.train->vagons_attached = true;
        // Five steps give the values 0, 0.25, 0.5, 0.75 and 1: one for the locomotive and four for
        // three wagons, the last wagon taking two.
        main.cam_slider->SetNumberOfSteps(5);
        main.cam_slider->gameObject().SetActive(true);
    }

    // Calls the update directly instead of waiting for a frame. The returned target may be an
    // older one if the update changed nothing, which the station test uses.
    Transform* LookedAt(float slider_value) {
        main.cam_slider->SetValue(slider_value);
        main.UpdateCameraSlider();
        return cameras.cam_exterior->target;
    }
};

TEST(CameraSlider, StepsFromTheLastWagonToTheLocomotive) {
    SliderRig rig;
    // In another mode the slider would be ignored and every row below would fail for that reason.
    ASSERT_EQ(rig.cameras.GetCurrentCam(), 0);
    const struct {
        float value;
        int wagon; // -1: the locomotive's look-at point
    } steps[] = {{0.0f, 2}, {0.25f, 2}, {0.5f, 1}, {0.75f, 0}, {1.0f, -1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        // The locomotive's -1 is tested before the cast, since it would otherwise become a huge
        // index.
        Transform* expected = step.wagon < 0 ? rig.cameras.m_targetCams->CameraLookAtPoint.Get()
                                             : rig.wagon_points[static_cast<std::size_t>(step.wagon)];
        EXPECT_EQ(rig.LookedAt(step.value), expected);
        EXPECT_EQ(rig.cameras.cam_interior->target.Get(), expected) << "the cab script follows the slider too";
    }
}

TEST(CameraSlider, StationViewIgnoresTheSliderAndHidesIt) {
    SliderRig rig;
    // Puts the target on wagon 1 first. The later value 0.0 would select wagon 2 in the exterior
    // view, so a target still on wagon 1 proves that it was ignored.
    rig.LookedAt(0.5f);
    rig.cameras.TrainStationCamera();
    EXPECT_EQ(rig.cameras.GetCurrentCam(), 2);
    EXPECT_EQ(rig.LookedAt(0.0f), rig.wagon_points[1]) << "outside the exterior view the slider changes nothing";
    // The slider is hidden or shown while frames run, not by the switch itself, so both checks
    // step the scene first.
    rig.scene.Step(70);
    EXPECT_FALSE(rig.main.cam_slider->gameObject().activeSelf());
    rig.cameras.ExteriorCamera();
    rig.scene.Step(70);
    EXPECT_TRUE(rig.main.cam_slider->gameObject().activeSelf());
}

} // namespace
} // namespace rh
