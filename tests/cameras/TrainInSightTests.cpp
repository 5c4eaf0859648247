#include "CameraTestKit.h"
#include "cameras/CameraControl.h"
#include "cameras/ViewObstacles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "train/Vagoane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rh {
namespace {

constexpr float kLocomotiveLength = 18.0f;
constexpr float kWagonLength = 14.0f;
constexpr float kWagonPitch = 15.0f;

/// The gameplay camera as the scene rigs it (all five scripts on the camera object, the views told to keep the
/// train in sight), a locomotive with its solid body and camera points, and an eight-wagon set coupled behind it.
struct ConsistRig {
    TestScene scene;
    camera_test::Session session{scene};
    GameObject& camera_object = scene.Create("Main");
    Camera& camera = camera_object.AddComponent<Camera>();
    CameraControl& control = camera_object.AddComponent<CameraControl>();
    ViewObstacles& obstacles = camera_object.AddComponent<ViewObstacles>();
    /// The session's locomotive: its object holds no running hooks, only the body and the camera points.
    GameObject& locomotive = session.holder;
    CarCameras& points = locomotive.AddComponent<CarCameras>();
    GameObject& set_root = scene.Create("vagoane0");
    Vagoane& set = set_root.AddComponent<Vagoane>();
    std::vector<GameObject*> wagons;
    /// Solid things the test places in the physics world (a tunnel's hill).
    std::vector<GameObject*> solids;

    ConsistRig() {
        auto& exterior = camera_object.AddComponent<CamTouchExt>();
        exterior.distance = 20.0f;
        camera_object.AddComponent<CamTouchInt>();
        control.cam_front = &camera_object.AddComponent<FrontCamera>();
        control.cam_crossout = &camera_object.AddComponent<CamTouchExt>();
        control.cam_top = &camera_object.AddComponent<CamTouchExt>();
        control.main = &session.main;
        control.m_targetCams = &points;
        control.KeepTrainInSight();

        auto& body = locomotive.AddComponent<BoxCollider>();
        body.size = Vector3(3.0f, 4.5f, kLocomotiveLength);
        body.center = Vector3(0.0f, 2.25f, 0.0f);
        points.interiorCamera = &Point("interiorCamera", {0.0f, 3.0f, 7.5f});
        points.CameraLookAtPoint = &Point("CameraLookAtPoint", {0.0f, 2.5f, 0.0f});
        points.CameraLookAtPointFront = &Point("CameraLookAtPointFront", {0.0f, 2.7f, 7.0f});
        points.stationCamera = &Point("stationCamera", {3.5f, 2.0f, 0.0f});
        points.OutCrossCamera = &Point("OutCrossCamera", {9.0f, 3.5f, 34.0f});
        points.CameraTopPoint = &Point("CameraTopPoint", {0.0f, 30.0f, 0.0f});
        points.viewMinDistance = 19.5f;
        for (int i = 0; i < 8; ++i) {
            GameObject& wagon = scene.Create("vagon" + std::to_string(i), &set_root.transform());
            auto& box = wagon.AddComponent<BoxCollider>();
            box.size = Vector3(3.0f, 4.0f, kWagonLength);
            box.center = Vector3(0.0f, 2.0f, 0.0f);
            set.vagoane.emplace_back(&wagon.AddComponent<Vagon>());
            wagons.push_back(&wagon);
        }
        session.main.vagoane = &set;
        Couple(0.0f);
        scene.Step();
        control.UpdateTargets();
    }

    Transform& Point(const std::string& name, const Vector3& local) {
        Transform& point = scene.Create(name, &locomotive.transform()).transform();
        point.SetLocalPosition(local);
        return point;
    }

    /// The locomotive at `origin` heading along +Z, the wagons behind it on a curve of `curvature` (1/radius,
    /// 0 for straight track) bending to the right.
    void Couple(float curvature, const Vector3& origin = Vector3(0.0f)) {
        locomotive.transform().SetPosition(origin);
        locomotive.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
        for (std::size_t i = 0; i < wagons.size(); ++i) {
            const float along = kLocomotiveLength * 0.5f + 1.0f + kWagonLength * 0.5f + kWagonPitch * i;
            const float angle = along * curvature;
            const Vector3 offset =
                curvature == 0.0f ? Vector3(0.0f, 0.0f, -along)
                                  : Vector3((1.0f - std::cos(angle)) / curvature, 0.0f, -std::sin(angle) / curvature);
            wagons[i]->transform().SetPosition(origin + offset);
            wagons[i]->transform().SetEulerAngles({0.0f, -angle * Mathf::kRad2Deg, 0.0f});
        }
    }

    std::vector<ViewBox> SolidBoxes() const {
        std::vector<ViewBox> boxes;
        boxes.push_back(ViewBox::Of(*locomotive.GetComponent<BoxCollider>()));
        for (const GameObject* wagon : wagons) {
            boxes.push_back(ViewBox::Of(*wagon->GetComponent<BoxCollider>()));
        }
        for (const GameObject* solid : solids) {
            boxes.push_back(ViewBox::Of(*solid->GetComponent<BoxCollider>()));
        }
        return boxes;
    }
};

using Switch = std::function<void(CameraControl&)>;

struct Mode {
    const char* name;
    Switch select;
};

const Mode kModes[] = {
    {"exterior", [](CameraControl& c) { c.ExteriorCamera(); }},
    {"front", [](CameraControl& c) { c.ExteriorCameraFront(); }},
    {"cross-out", [](CameraControl& c) { c.OutCrossCamera(); }},
    {"top", [](CameraControl& c) { c.TopCamera(); }},
    {"station", [](CameraControl& c) { c.TrainStationCamera(); }},
};

struct State {
    const char* name;
    std::function<void(ConsistRig&)> set_up;
    /// Frames run after the mode is chosen, before the state, and after it.
    int settle = 90;
    int after = 90;
};

void BuildingBehind(ConsistRig& rig) {
    // A tall block right where the chase camera would stand, the first wagons running past its corner.
    rig.obstacles.SetBoxes({ViewBox::Upright({-3.0f, 10.0f, -34.0f}, {6.0f, 10.0f, 4.0f}, 0.0f)});
}

void TunnelMouth(ConsistRig& rig) {
    // The hill over a tunnel that the wagons are in: its face just behind the locomotive, its rock 6 m over
    // the rails.
    GameObject& hill = rig.scene.Create("Hill");
    hill.transform().SetPosition({0.0f, 40.0f, -110.0f});
    hill.AddComponent<BoxCollider>().size = Vector3(100.0f, 68.0f, 196.0f);
    rig.solids.push_back(&hill);
}

const State kStates[] = {
    {"coupled eight-wagon set", [](ConsistRig&) {}},
    {"on a curve", [](ConsistRig& rig) { rig.Couple(1.0f / 120.0f); }},
    {"building behind", BuildingBehind},
    {"tunnel mouth", TunnelMouth},
    // Rebuilt at the last checkpoint (a rescue, a restored save): the very next frame shows the train.
    {"rescued far away",
     [](ConsistRig& rig) {
         rig.Couple(0.0f, {600.0f, 0.0f, 900.0f});
     },
     90, 1},
};

TEST(TrainInSight, EveryViewStandsOutsideTheVehiclesAndBuildingsAndSeesTheLocomotive) {
    for (const State& state : kStates) {
        for (const Mode& mode : kModes) {
            SCOPED_TRACE(std::string(state.name) + ", " + mode.name);
            ConsistRig rig;
            mode.select(rig.control);
            rig.scene.Step(state.settle);
            state.set_up(rig);
            rig.scene.Step(state.after);

            const Vector3 eye = rig.camera_object.transform().Position();
            const Vector3 engine = rig.locomotive.transform().TransformPoint({0.0f, 2.25f, 0.0f});
            std::vector<ViewBox> boxes = rig.SolidBoxes();
            std::vector<const ViewBox*> buildings;
            rig.obstacles.Near(eye, 200.0f, buildings);
            for (const ViewBox* building : buildings) {
                boxes.push_back(*building);
            }
            for (const ViewBox& box : boxes) {
                EXPECT_FALSE(box.Contains(eye)) << "inside a box at " << box.center.x << " " << box.center.z;
            }
            // On a 16:9 screen.
            const Vector3 seen = glm::inverse(rig.camera_object.transform().Rotation()) * (engine - eye);
            const float half_height = std::tan(rig.camera.fieldOfView * 0.5f * Mathf::kDeg2Rad);
            EXPECT_GT(seen.z, 0.0f) << "the locomotive is behind the camera";
            EXPECT_LT(std::abs(seen.y), seen.z * half_height) << "the locomotive is off screen";
            EXPECT_LT(std::abs(seen.x), seen.z * half_height * 16.0f / 9.0f) << "the locomotive is off screen";
        }
    }
}

TEST(TrainInSight, ChaseViewRisesOverTheWagonsAndSettlesBackWhenUncoupled) {
    ConsistRig rig;
    rig.control.ExteriorCamera();
    auto& orbit = *rig.control.cam_exterior;
    orbit.y = 0.0f; // the player has turned it level, straight through the first wagon
    rig.scene.Step(2);
    const float level_pitch = rig.locomotive.transform().EulerAngles().x;
    EXPECT_GT(rig.camera_object.transform().EulerAngles().x, level_pitch + 5.0f);

    rig.session.main.vagoane = nullptr; // delivered: nothing behind the engine any more
    rig.scene.Step(300);
    EXPECT_NEAR(rig.camera_object.transform().EulerAngles().x, orbit.y, 0.5f);
}

} // namespace
} // namespace rh
