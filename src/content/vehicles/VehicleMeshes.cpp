/*
 * Turns vehicle dimensions into named meshes and hands out the materials that draw them. A request
 * forms a name from an id or a dimension, and `Ensure` builds the mesh only if the engine's
 * library lacks that name, so callers handle strings rather than geometry. Materials are
 * function-local statics: later calls return the object the first one created, so a change to it
 * shows on everything drawn with it.
 */
#include "content/vehicles/VehicleMeshes.h"

#include "content/vehicles/VehicleMeshKit.h"
#include "platform/render/MeshLibrary.h"

#include <cmath>
#include <cstdio>

namespace rh {

namespace {

constexpr Color kIron{0.16f, 0.16f, 0.17f};
constexpr Color kSteel{0.42f, 0.42f, 0.44f};
constexpr Color kSleeper{0.32f, 0.24f, 0.16f};
constexpr Color kBallast{0.45f, 0.43f, 0.4f};

std::shared_ptr<Material> MakeMaterial(const char* name, const char* shader, const Color& color) {
    auto material = std::make_shared<Material>(name, shader);
    material->SetColor(color);
    return material;
}

} // namespace

// The name is the only key: `make` runs on a miss, and stored geometry is never compared. Whatever
// alters a shape must therefore alter its name, or the mesh built first serves both.
std::string VehicleMeshes::Ensure(std::string name, const std::function<MeshData()>& make) {
    MeshLibrary& library = MeshLibrary::Get();
    if (!library.HasMesh(name)) {
        library.AddMesh(name, make());
    }
    return name;
}

std::string VehicleMeshes::LocomotiveBody(const LocomotiveData& data) {
    // Capturing `data` by reference works because `Ensure` calls the lambda, if at all, before it
    // returns.
    return Ensure("veh_loco" + std::to_string(data.id) + "_body", [&data] { return LocomotiveBodyData(data); });
}

std::string VehicleMeshes::LocomotiveCab(const LocomotiveData& data) {
    return Ensure("veh_loco" + std::to_string(data.id) + "_cab", [&data] { return LocomotiveCabData(data); });
}

std::string VehicleMeshes::Wheelset(float radius) {
    char name[48];
    // The radius enters the name in whole millimetres: 0.45 gives "veh_wheelset_450". Rounding
    // keeps a float just under 450 from becoming 449.
    std::snprintf(name, sizeof name, "veh_wheelset_%d", static_cast<int>(std::lround(radius * 1000.0f)));
    return Ensure(name, [radius] { return WheelsetData(radius); });
}

MeshData VehicleMeshes::WheelsetData(float radius) {
    MeshData mesh;
    const int segments = radius > 0.5f ? 12 : 10;
    for (float side : {-1.0f, 1.0f}) {
        // Centred on the rail head; at a train's distance the flange is not worth its triangles.
        mesh.Append(VehicleMeshKit::CylinderAlongX(radius, 0.14f, segments, {side * 0.76f, 0.0f, 0.0f}, kIron));
    }
    // Reaches x = ±0.75, inside wheels that span 0.69 to 0.83, so the axle's ends stay hidden.
    mesh.Append(VehicleMeshKit::CylinderAlongX(0.08f, 1.5f, 5, Vector3(0.0f), kSteel));
    return mesh;
}

std::string VehicleMeshes::Lamp() {
    return Ensure("veh_lamp", [] {
        // White, so the lit and dark materials give the lens its colour.
        return VehicleMeshKit::CylinderAlongZ(0.13f, 0.08f, 8, Vector3(0.0f), Color::White());
    });
}

std::string VehicleMeshes::Flare() {
    return Ensure("veh_flare", [] {
        // Spans z 0.055 to 0.065, just ahead of the lamp's front face at 0.04, so the two do not
        // overlap when placed at the same point.
        MeshData mesh = VehicleMeshKit::CylinderAlongZ(0.42f, 0.01f, 10, {0.0f, 0.0f, 0.06f}, Color::White());
        return mesh;
    });
}

std::string VehicleMeshes::ShowroomTrack(float length) {
    char name[48];
    std::snprintf(name, sizeof name, "veh_showroom_track_%d", static_cast<int>(std::lround(length)));
    return Ensure(name, [length] {
        MeshData mesh;
        mesh.Append(VehicleMeshKit::Loft(
            {{-2.0f, -0.45f}, {2.0f, -0.45f}, {1.5f, -0.16f}, {-1.5f, -0.16f}}, -length * 0.5f,
            {{-2.0f, -0.45f}, {2.0f, -0.45f}, {1.5f, -0.16f}, {-1.5f, -0.16f}}, length * 0.5f, kBallast));
        // Starting 0.3 in keeps the first sleeper, 0.26 deep, on the ballast. A length of 20 gives
        // 31 sleepers, from -9.7 to 9.8.
        for (float z = -length * 0.5f + 0.3f; z < length * 0.5f; z += 0.65f) {
            mesh.Append(VehicleMeshKit::Box({2.6f, 0.16f, 0.26f}, {0.0f, -0.08f, z}, kSleeper));
        }
        for (float side : {-1.0f, 1.0f}) {
            // Half the 1.435 gauge is 0.7175. The rail rises from the ballast's top at -0.16 to y
            // = 0, the level the models stand on.
            mesh.Append(VehicleMeshKit::Box({0.07f, 0.16f, length}, {side * 0.7175f, -0.08f, 0.0f}, kSteel));
        }
        return mesh;
    });
}

std::shared_ptr<Material> VehicleMeshes::Paint() {
    // Shared by every vehicle body so the shader switch of weak devices replaces one material.
    static const auto material = MakeMaterial("vehicle_paint", "Mobile/Diffuse", Color::White());
    return material;
}

std::shared_ptr<Material> VehicleMeshes::LampOn() {
    static const auto material = MakeMaterial("vehicle_lamp_on", "Unlit/Color", Color(1.0f, 0.95f, 0.75f));
    return material;
}

std::shared_ptr<Material> VehicleMeshes::LampOff() {
    static const auto material = MakeMaterial("vehicle_lamp_off", "Mobile/Diffuse", Color(0.45f, 0.45f, 0.42f));
    return material;
}

std::shared_ptr<Material> VehicleMeshes::FlareMaterial() {
    static const auto material =
        MakeMaterial("vehicle_flare", "Mobile/Particles/Additive", Color(1.0f, 0.9f, 0.65f, 0.45f));
    return material;
}

std::shared_ptr<Material> VehicleMeshes::HeadlightPool() {
    static const auto material = MakeMaterial("vehicle_headlight_pool", "Projector/Light", Color(1.0f, 0.92f, 0.7f));
    return material;
}

std::shared_ptr<Material> VehicleMeshes::CoachGlass() {
    static const auto material =
        MakeMaterial("vehicle_coach_glass", "Mobile/Transparent", Color(0.55f, 0.65f, 0.72f, 0.45f));
    return material;
}

} // namespace rh
