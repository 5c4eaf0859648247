/*
 * Assembles wagons from the figures of their kind and strings them into a set that a locomotive
 * can couple to. `BuildWagon` makes the physical vehicle with its model and wheels.
 * `BuildWagonSet` calls it for each table entry, working back along -Z, then adds what only a set
 * needs: the `Vagon` component, the hand brake, the coupling to the wagon ahead and the crowd.
 * Wagons have to be built front to back, since each coupler refers to the rail vehicle made before
 * it.
 */
#include "content/vehicles/WagonTemplates.h"

#include "content/vehicles/VehicleMeshes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailVehicle.h"
#include "platform/render/MeshRenderer.h"
#include "train/FakeWheel.h"
#include "train/Vagoane.h"
#include "train/Vagon.h"

#include <string>

namespace rh {

namespace {

constexpr float kWagonWidth = 2.9f;
/// The coupler zone: from inside the wagon's end out past its buffers, so a locomotive backing on at walking
/// pace (under one unit per physics step) cannot pass it between two steps.
constexpr float kAttachDepth = 1.8f;
constexpr float kAttachReach = 0.7f;

// Returns the new renderer so that callers can still turn its shadows off.
MeshRenderer& Renderer(GameObject& object, const std::string& mesh, std::shared_ptr<Material> material) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

} // namespace

GameObject& BuildWagon(Transform& parent, const WagonKind& kind, const Color& color, float z, int number) {
    GameObject& wagon = GameObject::Create("vagon" + std::to_string(number), &parent);
    wagon.transform().SetLocalPosition({0.0f, 0.0f, z});
    auto& body = wagon.AddComponent<RigidBody>();
    body.mass = kind.mass;
    auto& vehicle = wagon.AddComponent<RailVehicle>();
    vehicle.front_bogie_offset = kind.bogie_offset;
    vehicle.rear_bogie_offset = kind.bogie_offset;
    // What sticks out past each bogie pivot: a 14 m wagon with pivots 5 m from its middle has 7 -
    // 5 = 2 m. The pivot offset must stay below half the length to keep this positive.
    vehicle.end_overhang = kind.length * 0.5f - kind.bogie_offset;
    vehicle.air_drag = kind.air_drag;
    auto& box = wagon.AddComponent<BoxCollider>();
    box.size = Vector3(kWagonWidth, kind.height, kind.length);
    // Raised by half its height so that the box stands on the rail top at y = 0 instead of being
    // centred on it.
    box.center = Vector3(0.0f, kind.height * 0.5f, 0.0f);

    GameObject& model = GameObject::Create("Body", &wagon.transform());
    Renderer(model, VehicleMeshes::WagonBody(kind, color), VehicleMeshes::Paint());
    if (kind.passenger) {
        GameObject& windows = GameObject::Create("Windows", &wagon.transform());
        Renderer(windows, VehicleMeshes::CoachWindows(kind), VehicleMeshes::CoachGlass()).castShadows = false;
    }
    const std::string wheelset = VehicleMeshes::Wheelset(VehicleMeshes::kWagonWheelRadius);
    int axle = 0;
    for (float axle_z : VehicleMeshes::WagonAxles(kind)) {
        GameObject& wheel = GameObject::Create("wheels" + std::to_string(axle++), &wagon.transform());
        wheel.transform().SetLocalPosition({0.0f, VehicleMeshes::kWagonWheelRadius, axle_z});
        Renderer(wheel, wheelset, VehicleMeshes::Paint());
        wheel.AddComponent<FakeWheel>().vehicle = &wagon;
    }
    return wagon;
}

GameObject& BuildWagonSet(const VehicleTables& tables, const WagonSetData& data) {
    GameObject& root = GameObject::Create("vagoane" + std::to_string(data.cargo));
    auto& set = root.AddComponent<Vagoane>();
    set.vagon_id = data.vagon_id;
    set.isPersonal = data.isPersonal;

    RailVehicle* ahead = nullptr;
    float z = 0.0f;
    for (std::size_t i = 0; i < data.wagons.size(); ++i) {
        const WagonSetData::Wagon& entry = data.wagons[i];
        // The index is used unchecked, so every entry's kind must be a valid position in
        // `wagon_kinds`.
        const WagonKind& kind = tables.wagon_kinds[static_cast<std::size_t>(entry.kind)];
        float spacing = 0.0f;
        if (i > 0) {
            // Two 14 m wagons with the 0.6 gap lie 14.6 apart, which puts the origins of three at
            // 0, -14.6 and -29.2. The coupler below is given the same spacing, so it matches where
            // the wagons start.
            spacing = tables.WagonSpacing(data.wagons[i - 1].kind, entry.kind);
            z -= spacing;
        }
        GameObject& wagon = BuildWagon(root.transform(), kind, entry.color, z, static_cast<int>(i));
        auto& vagon = wagon.AddComponent<Vagon>();
        auto& look_at = GameObject::Create("CameraLookAt", &wagon.transform());
        look_at.transform().SetLocalPosition({0.0f, kind.height * 0.6f, 0.0f});
        vagon.CameraLookAt = &look_at.transform();
        set.vagoane.emplace_back(&vagon);

        auto* vehicle = wagon.GetComponent<RailVehicle>();
        // A set waits for its locomotive wherever it was left, grade or not.
        vehicle->hand_brake = true;
        if (ahead != nullptr) {
            wagon.AddComponent<RailCoupler>(ahead, vehicle, spacing);
        }
        // Updated only after the coupler is made; any earlier and the wagon would be joined to
        // itself.
        ahead = vehicle;
        if (i == 0) {
            // The coupler zone sits two levels below the wagon, at the end the locomotive backs onto.
            GameObject& coupler = GameObject::Create("coupler", &wagon.transform());
            coupler.transform().SetLocalPosition({0.0f, 0.0f, kind.length * 0.5f});
            GameObject& attach = GameObject::Create("Vagon_Attach", &coupler.transform());
            attach.SetTag("Vagon_Attach");
            auto& volume = attach.AddComponent<BoxCollider>();
            volume.isTrigger = true;
            volume.size = Vector3(kWagonWidth, 2.4f, kAttachDepth);
            // Along z the zone is centred at 0.7 - 0.9 = -0.2, so it runs from 1.1 inside the
            // wagon's end to 0.7 beyond it. In height it covers 0.25 to 2.65.
            volume.center = Vector3(0.0f, VehicleMeshes::kCouplerHeight + 0.4f, kAttachReach - kAttachDepth * 0.5f);
        }
        // Follows the set's flag, whereas the windows follow the kind's `passenger`. Each crowd
        // starts hidden and is listed in `set.crowd` in wagon order.
        if (data.isPersonal) {
            GameObject& crowd = GameObject::Create("crowd", &wagon.transform());
            Renderer(crowd, VehicleMeshes::Crowd(kind), VehicleMeshes::Paint()).castShadows = false;
            crowd.SetActive(false);
            set.crowd.emplace_back(&crowd);
        }
    }
    return root;
}

} // namespace rh
