#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "platform/rail/TrackNetwork.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Slider.h"
#include "session/MainGameplay.h"
#include "support/TestScene.h"
#include "train/Drive_Wheel.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rh::test {

/// One physics step per frame, so frame counts are step counts.
inline constexpr float kStep = 0.02f;

inline std::vector<Vector3> Straight(Vector3 from, Vector3 heading, float length, float step = 25.0f) {
    std::vector<Vector3> points;
    const int pieces = static_cast<int>(std::ceil(length / step));
    for (int i = 0; i <= pieces; ++i) {
        points.push_back(from + heading * (length * static_cast<float>(i) / static_cast<float>(pieces)));
    }
    return points;
}

/// A line along +Z from the origin, then a right-hand curve of radius 120 through 90 degrees.
inline TrackSegmentId BuildLine(TrackNetwork& network, float straight_length = 600.0f) {
    std::vector<Vector3> points = Straight({0, 0, 0}, {0, 0, 1}, straight_length);
    const Vector3 centre(120.0f, 0.0f, straight_length);
    for (int i = 1; i <= 24; ++i) {
        const float angle = Mathf::kDeg2Rad * 90.0f * static_cast<float>(i) / 24.0f;
        points.push_back(centre + Vector3(-120.0f * std::cos(angle), 0.0f, 120.0f * std::sin(angle)));
    }
    return network.AddSegment(points);
}

/// A gameplay scene reduced to what the locomotive touches: a line of track, a session controller that never
/// starts (its object is inactive, so only its fields and operations are used) with a power slider, and the
/// player's locomotive with four driven wheels standing on the line.
struct TrainRig {
    explicit TrainRig(float place_at = 100.0f) {
        Preferences::Use(MakeMemoryStore());
        line = BuildLine(scene.engine().Service<RailWorld>().Network());

        GameObject& session_object = scene.Create("MainGameplay");
        session_object.SetActive(false);
        session = &session_object.AddComponent<MainGameplay>();
        power_slider = &scene.Create("PowerSlider").AddComponent<Slider>();
        session->power_slider = power_slider;

        GameObject& loco = scene.Create("Locomotiva0");
        // Configured while inactive so Awake sees the template's values, as an instantiated template does.
        loco.SetActive(false);
        chassis = &loco.AddComponent<RigidBody>();
        chassis->mass = 9600.0f;
        BoxCollider& body = loco.AddComponent<BoxCollider>();
        body.size = Vector3(3.0f, 4.0f, 14.0f);
        body.center = Vector3(0.0f, 2.0f, 0.0f);
        vehicle = &loco.AddComponent<RailVehicle>();
        train = &loco.AddComponent<TrainController>();
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel_object = scene.Create("wheel" + std::to_string(i), &loco.transform());
            wheel_object.transform().SetLocalPosition({0.0f, 0.5f, i < 2 ? 3.0f - i : -2.0f - (i - 2)});
            RigidBody& wheel_body = wheel_object.AddComponent<RigidBody>();
            wheel_body.mass = 100.0f;
            vehicle->AddDrivenWheel(wheel_body, 0.5f);
            train->wheels.push_back(&wheel_object.AddComponent<Drive_Wheel>());
        }
        GameObject& attach_point = scene.Create("vagon_attach", &loco.transform());
        attach_point.transform().SetLocalPosition({0.0f, 1.0f, -7.5f});
        train->vagon_attach = &attach_point;
        train->main = session;
        loco.SetActive(true);
        vehicle->PlaceOnTrack({line, place_at}, true);
    }

    ~TrainRig() { Preferences::Reset(); }

    /// The slider above neutral pulls: the dashboard's command is the slider share of full traction.
    void Throttle(float slider_value) {
        power_slider->SetValue(slider_value);
        train->power = slider_value > 0.15f ? train->Max_Torque * slider_value : 0.0f;
    }

    float Mph() const { return glm::length(chassis->velocity()) * TrainController::kSpeedPerUnit; }

    bool RunUntil(const std::function<bool()>& predicate, float seconds) {
        return scene.RunUntil(predicate, static_cast<int>(seconds / kStep));
    }

    TestScene scene{1, kStep};
    TrackSegmentId line{};
    MainGameplay* session = nullptr;
    Slider* power_slider = nullptr;
    RigidBody* chassis = nullptr;
    RailVehicle* vehicle = nullptr;
    TrainController* train = nullptr;
};

/// A trigger volume carrying `tag`, across the track at `z` along the straight.
inline GameObject& MakeZone(TestScene& scene, const std::string& tag, float z, float length = 4.0f) {
    GameObject& zone = scene.Create(tag);
    zone.SetTag(tag);
    zone.transform().SetPosition({0.0f, 2.0f, z});
    BoxCollider& volume = zone.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vector3(8.0f, 6.0f, length);
    return zone;
}

struct WagonSet {
    Ref<GameObject> root;
    Ref<Vagoane> set;
    Ref<Vagon> wagon;
    Ref<RailVehicle> vehicle;
    Ref<GameObject> coupler_zone;
};

/// A one-wagon set standing on the line with its coupler zone two levels below the wagon, at its front end.
inline WagonSet MakeWagonSet(TrainRig& rig, float place_at, int vagon_id = 16) {
    WagonSet made;
    made.root = &rig.scene.Create("vagoane0");
    made.set = &made.root->AddComponent<Vagoane>();
    made.set->vagon_id = vagon_id;
    GameObject& wagon_object = rig.scene.Create("wagon", &made.root->transform());
    RigidBody& body = wagon_object.AddComponent<RigidBody>();
    body.mass = 30000.0f;
    made.vehicle = &wagon_object.AddComponent<RailVehicle>();
    made.vehicle->front_bogie_offset = 6.0f;
    made.vehicle->rear_bogie_offset = 6.0f;
    made.wagon = &wagon_object.AddComponent<Vagon>();
    made.set->vagoane.push_back(made.wagon);
    GameObject& holder = rig.scene.Create("coupler", &wagon_object.transform());
    made.coupler_zone = &rig.scene.Create("Vagon_Attach", &holder.transform());
    made.coupler_zone->SetTag("Vagon_Attach");
    made.coupler_zone->transform().SetLocalPosition({0.0f, 2.0f, 9.0f});
    BoxCollider& volume = made.coupler_zone->AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vector3(6.0f, 6.0f, 2.0f);
    made.vehicle->PlaceOnTrack({rig.line, place_at}, true);
    return made;
}

} // namespace rh::test
