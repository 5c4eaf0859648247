/*
 * Assembles locomotives from their data row: the visible model, the running gear, and the player's
 * complete engine on top of both. BuildLocomotive lays the chassis first, then the model, then
 * gives the model's driven wheelsets their bodies and ties them to the chassis. Along the way it
 * hands each lamp, sound, emitter and mount to the TrainController, and the camera points to
 * CarCameras. The model and chassis steps are separate functions so that other trains can use them
 * without the player's controls. Positions are in the root's frame, with y = 0 at rail height and
 * +Z forward.
 */
#include "content/vehicles/LocomotiveTemplates.h"

#include "cameras/CarCameras.h"
#include "content/vehicles/VehicleMeshes.h"
#include "content/vehicles/VehicleSounds.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "train/Drive_Wheel.h"
#include "train/TrainController.h"
#include "train/VehicleLight.h"

#include <algorithm>
#include <string>

namespace rh {

namespace {

// Particle tints; the low last value of the exhaust keeps it fainter than dust or snow.
constexpr Color kDust{0.78f, 0.68f, 0.5f, 0.7f};
constexpr Color kSnow{0.95f, 0.96f, 1.0f, 0.8f};
constexpr Color kExhaust{0.22f, 0.22f, 0.22f, 0.35f};

// Creates a named child of `parent`; `local` is measured in the parent's frame, not in the world.
GameObject& Part(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.transform().SetLocalPosition(local);
    return object;
}

// Returns the renderer so that callers can adjust it, as the lamps, flares and cab do to cast no
// shadow.
MeshRenderer& Renderer(GameObject& object, const std::string& mesh, std::shared_ptr<Material> material) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

/// A headlamp: the lens swaps between the lit and the dark material, and a glow shows while it is lit.
VehicleLight& Lamp(GameObject& root, const std::string& name, const Vector3& local) {
    // The lens starts with the dark material and the flare starts inactive, so both halves of the
    // lamp agree on being off until VehicleLight switches them.
    GameObject& lamp = Part(root, name, local);
    Renderer(lamp, VehicleMeshes::Lamp(), VehicleMeshes::LampOff()).castShadows = false;
    auto& light = lamp.AddComponent<VehicleLight>();
    light.matOn = VehicleMeshes::LampOn();
    light.matOff = VehicleMeshes::LampOff();
    light.has_flares = true;
    GameObject& flare = Part(lamp, "flare", Vector3(0.0f));
    Renderer(flare, VehicleMeshes::Flare(), VehicleMeshes::FlareMaterial()).castShadows = false;
    flare.SetActive(false);
    light.flares.emplace_back(&flare);
    return light;
}

ParticleSystem& Emitter(GameObject& root, const std::string& name, const Vector3& local, const Color& color) {
    GameObject& object = Part(root, name, local);
    auto& emitter = object.AddComponent<ParticleSystem>();
    emitter.play_on_awake = false;
    emitter.start_color = color;
    emitter.start_size = 1.4f;
    emitter.start_lifetime = 1.6f;
    emitter.max_particles = 90;
    emitter.emission.rate_over_time = 35.0f;
    return emitter;
}

// An empty child that serves only as a position for cameras or smoke.
Transform& Mount(GameObject& root, const std::string& name, const Vector3& local) {
    return Part(root, name, local).transform();
}

void AddCameraPoints(GameObject& root, const LocomotiveData& data, const LocomotiveLayout& layout,
                     const LocomotiveModel& model) {
    auto& cameras = root.AddComponent<CarCameras>();
    // The points near the ends follow the engine's length. With a length of 20, `half` is 10: the
    // front look-at point lies at z = 8, the crossing camera at z = 35, and the minimum orbit
    // distance is 1.5 * 10 + 6 = 21.
    const float half = data.length * 0.5f;
    cameras.interiorCamera = &Mount(root, "interiorCamera", layout.driver_eye);
    cameras.CameraLookAtPoint = &Mount(root, "CameraLookAtPoint", {0.0f, data.height * 0.55f, 0.0f});
    cameras.CameraLookAtPointFront = &Mount(root, "CameraLookAtPointFront", {0.0f, data.height * 0.6f, half - 2.0f});
    cameras.stationCamera = &Mount(root, "stationCamera", {3.5f, 2.0f, 0.0f});
    cameras.OutCrossCamera = &Mount(root, "OutCrossCamera", {9.0f, 3.5f, half + 25.0f});
    cameras.CameraTopPoint = &Mount(root, "CameraTopPoint", {0.0f, 30.0f, 0.0f});
    // The exterior orbit starts at its minimum distance: far enough to see the whole engine from behind.
    cameras.viewMinDistance = 1.5f * half + 6.0f;
    cameras.needs_interior_change = true;
    // CarCameras gets both models to change between outside and cab view; the cab was left
    // inactive by BuildLocomotiveModel, so the engine starts with its exterior showing.
    cameras.exteriorMesh = model.body;
    cameras.interiorMesh = model.cab;
}

} // namespace

LocomotiveModel BuildLocomotiveModel(GameObject& root, const LocomotiveData& data) {
    LocomotiveModel model;
    model.body = &Part(root, "Body", Vector3(0.0f));
    Renderer(*model.body, VehicleMeshes::LocomotiveBody(data), VehicleMeshes::Paint());
    model.cab = &Part(root, "Cab", Vector3(0.0f));
    Renderer(*model.cab, VehicleMeshes::LocomotiveCab(data), VehicleMeshes::Paint()).castShadows = false;
    // Hidden at the start, as the body is the model shown outside the cab view.
    model.cab->SetActive(false);
    // One mesh name does for all driven wheelsets, since they share a radius; idle wheels differ
    // in size and ask for their own below.
    const std::string driver = VehicleMeshes::Wheelset(data.wheel_radius);
    int number = 0;
    for (float z : VehicleMeshes::DrivenAxles(data)) {
        // Raising the axle by the wheel's radius puts the lowest point of the tread at y = 0, on
        // the rail.
        GameObject& wheel = Part(root, "Wheel" + std::to_string(number++), {0.0f, data.wheel_radius, z});
        Renderer(wheel, driver, VehicleMeshes::Paint());
        model.driven.push_back(&wheel);
    }
    // Counting restarts, so idle wheels are "FakeWheel0", "FakeWheel1" and so on, whatever the
    // number of driven ones.
    number = 0;
    for (const VehicleMeshes::IdleWheel& idle : VehicleMeshes::IdleWheels(data)) {
        GameObject& wheel = Part(root, "FakeWheel" + std::to_string(number++), {0.0f, idle.radius, idle.z});
        Renderer(wheel, VehicleMeshes::Wheelset(idle.radius), VehicleMeshes::Paint());
        model.idle_wheels.push_back(&wheel);
    }
    return model;
}

RailVehicle& AddLocomotiveChassis(GameObject& object, const LocomotiveData& data) {
    const float half = data.length * 0.5f;
    auto& chassis = object.AddComponent<RigidBody>();
    chassis.mass = data.mass;
    auto& vehicle = object.AddComponent<RailVehicle>();
    // Both bogies sit equally far from the middle. What remains beyond each is the overhang: a
    // length of 20 with an offset of 6 leaves 10 - 6 = 4. An offset above half the length would
    // make it negative.
    vehicle.front_bogie_offset = data.bogie_offset;
    vehicle.rear_bogie_offset = data.bogie_offset;
    vehicle.end_overhang = half - data.bogie_offset;
    vehicle.air_drag = data.air_drag;
    // Buffer to buffer: this box is what enters the zones along the line and the wagons' coupler zone. Animals
    // by the line know a train by its tag.
    object.SetTag("Train");
    auto& box = object.AddComponent<BoxCollider>();
    box.size = Vector3(data.width, data.height, data.length);
    box.center = Vector3(0.0f, data.height * 0.5f, 0.0f);
    return vehicle;
}

// Call it once per model, after BuildLocomotiveModel has filled `driven`: each call adds a new
// body and a new Drive_Wheel to every wheelset. The result keeps the model's order, front to rear.
std::vector<Drive_Wheel*> AddDrivenWheels(RailVehicle& vehicle, const LocomotiveModel& model,
                                          const LocomotiveData& data) {
    std::vector<Drive_Wheel*> wheels;
    for (GameObject* wheel : model.driven) {
        // Each wheelset is a body of its own with its own mass, apart from the chassis, so it can
        // spin at a speed that differs from the train's.
        auto& wheel_body = wheel->AddComponent<RigidBody>();
        wheel_body.mass = data.wheel_mass;
        // The limit is Drive_Wheel's own constant, which keeps the physics cap and the wheel's
        // code on one value.
        wheel_body.maxAngularVelocity = Drive_Wheel::kMaxAngularVelocity;
        vehicle.AddDrivenWheel(wheel_body, data.wheel_radius);
        wheels.push_back(&wheel->AddComponent<Drive_Wheel>());
    }
    return wheels;
}

GameObject& BuildLocomotive(const LocomotiveData& data) {
    GameObject& root = GameObject::Create("Locomotiva" + std::to_string(data.id));
    const LocomotiveLayout layout = VehicleMeshes::Layout(data);
    const float half = data.length * 0.5f;
    // Comes before the wheels, because AddDrivenWheels registers each of them with this vehicle.
    RailVehicle& vehicle = AddLocomotiveChassis(root, data);

    auto& train = root.AddComponent<TrainController>();
    train.train_id = data.id;
    train.Max_Torque = data.max_torque;
    train.Accelerate_Rate = data.accelerate_rate;
    train.Brake_Drag = data.brake_drag;

    const LocomotiveModel model = BuildLocomotiveModel(root, data);
    train.mainBody = model.body;
    for (Drive_Wheel* wheel : AddDrivenWheels(vehicle, model, data)) {
        train.wheels.emplace_back(wheel);
    }
    for (GameObject* wheel : model.idle_wheels) {
        train.fake_wheels.emplace_back(&wheel->transform());
    }
    // Sits at z = -half, level with the rear face of the chassis box, so the coupling point
    // follows the engine's length.
    train.vagon_attach = &Part(root, "vagon_attach", {0.0f, VehicleMeshes::kCouplerHeight, -half});

    // The layout gives one lamp position and the sign mirrors it: an x of 0.8 puts "LowBeam0" at
    // -0.8 and "LowBeam1" at 0.8. Low and high beams are added in the same order, so equal indices
    // mean the same side.
    for (float side : {-1.0f, 1.0f}) {
        const std::string n = side < 0.0f ? "0" : "1";
        const Vector3 low{side * layout.low_lamp.x, layout.low_lamp.y, layout.low_lamp.z};
        const Vector3 high{side * layout.high_lamp.x, layout.high_lamp.y, layout.high_lamp.z};
        train.low_beam.emplace_back(&Lamp(root, "LowBeam" + n, low));
        train.high_beam.emplace_back(&Lamp(root, "HighBeam" + n, high));
    }
    // The projected headlight pool starts inactive, matching the dark lamps; the controller holds
    // the object itself so that it can be switched as a whole.
    GameObject& pool = Part(root, "projection_light", {0.0f, layout.high_lamp.y, half});
    auto& projector = pool.AddComponent<Projector>();
    projector.material = VehicleMeshes::HeadlightPool();
    projector.fieldOfView = 40.0f;
    pool.SetActive(false);
    train.projection_light = &pool;

    if (layout.has_exhaust) {
        // A thin haze from the stack while the engine runs.
        ParticleSystem& exhaust = Emitter(root, "exhaust", layout.exhaust, kExhaust);
        // Replaces Emitter's defaults: this one starts by itself, and 4 particles a second living
        // 2.2 seconds keep about 9 alive, under the cap of 12.
        exhaust.play_on_awake = true;
        exhaust.emission.rate_over_time = 4.0f;
        exhaust.start_size = 0.9f;
        exhaust.start_lifetime = 2.2f;
        exhaust.max_particles = 12;
    }
    // Only steam engines get a smoke template and a chimney mount; for the others both fields keep
    // their defaults.
    if (data.IsSteam()) {
        train.smokeTemplate = kSteamSmokeTemplatePath;
        train.smokeTransform = &Mount(root, "chimney", layout.chimney_top);
    }
    train.sound_brakes = &VehicleSounds::Add(root, "sound_brakes", VehicleSounds::Brakes(), true, false);
    train.sound_horn = &VehicleSounds::Add(root, "sound_horn", VehicleSounds::Horn(data), false, false);
    train.engineSound = &VehicleSounds::Add(root, "engineSound", VehicleSounds::Engine(data), true, true);

    // Dust and snow rise at the first and last driven axles. The list must not be empty, as
    // front() and back() need an element; with a single axle both pairs share one spot.
    const std::vector<float> axles = VehicleMeshes::DrivenAxles(data);
    for (std::size_t i = 0; i < 2; ++i) {
        const float z = i == 0 ? axles.front() : axles.back();
        const std::string n = std::to_string(i);
        train.wheel_dust.emplace_back(&Emitter(root, "wheel_dust" + n, {0.0f, 0.25f, z}, kDust));
        train.wheel_snow.emplace_back(&Emitter(root, "wheel_snow" + n, {0.0f, 0.25f, z}, kSnow));
    }
    // Needs the finished model, whose body and cab it passes to the cameras.
    AddCameraPoints(root, data, layout, model);
    return root;
}

} // namespace rh
