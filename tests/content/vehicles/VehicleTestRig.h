#pragma once

#include "content/vehicles/VehicleTables.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/rail/RailWorld.h"
#include "platform/rail/TrackNetwork.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Slider.h"
#include "session/MainGameplay.h"
#include "support/TestScene.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rh::test {

/// One physics step per frame, so frame counts are step counts.
inline constexpr float kVehicleStep = 0.02f;

/// A straight line along +Z from the origin, a session controller that never starts (its object is inactive; only
/// its power slider is used), and the game's vehicle templates.
struct VehicleRig {
    explicit VehicleRig(float line_length = 12000.0f) {
        Preferences::Use(MakeMemoryStore());
        std::vector<Vector3> points;
        for (float z = 0.0f; z <= line_length + 1.0f; z += 200.0f) {
            points.emplace_back(0.0f, 0.0f, z);
        }
        line = scene.engine().Service<RailWorld>().Network().AddSegment(points);
        GameObject& session_object = scene.Create("MainGameplay");
        session_object.SetActive(false);
        session = &session_object.AddComponent<MainGameplay>();
        power_slider = &scene.Create("PowerSlider").AddComponent<Slider>();
        session->power_slider = power_slider;
        EXPECT_TRUE(RegisterVehicleTemplates());
    }
    ~VehicleRig() { Preferences::Reset(); }
    VehicleRig(const VehicleRig&) = delete;
    VehicleRig& operator=(const VehicleRig&) = delete;

    const VehicleTables& Tables() const { return *GameVehicleTables(); }

    /// A template instance standing at `z` on the line, facing +Z (or -Z).
    GameObject& Spawn(const std::string& path, float z, bool facing_back = false) {
        const Quaternion rotation = glm::angleAxis(facing_back ? 3.14159265f : 0.0f, Vector3(0.0f, 1.0f, 0.0f));
        GameObject* instance = Templates::Instantiate(path, Vector3(0.0f, 0.0f, z), rotation);
        EXPECT_NE(instance, nullptr) << path;
        return *instance;
    }

    /// The player's locomotive `id` at `z`, driven from this rig's slider.
    TrainController& SpawnLocomotive(int id, float z) {
        TrainController* train = Spawn("Vehicles/Locomotiva" + std::to_string(id), z).GetComponent<TrainController>();
        train->main = session;
        train->power = 0.0f;
        train->direction = 1.0f;
        return *train;
    }

    /// The slider above neutral pulls: the dashboard's command is the slider share of full traction.
    void Throttle(TrainController& train, float slider_value) {
        power_slider->SetValue(slider_value);
        train.power = slider_value > 0.15f ? train.Max_Torque * slider_value : 0.0f;
    }

    bool RunFor(const std::function<bool()>& predicate, float seconds) {
        return scene.RunUntil(predicate, static_cast<int>(seconds / kVehicleStep));
    }

    TestScene scene{1, kVehicleStep};
    TrackSegmentId line{};
    MainGameplay* session = nullptr;
    Slider* power_slider = nullptr;
};

} // namespace rh::test
