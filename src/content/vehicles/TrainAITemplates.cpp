/*
 * Assembles a computer-driven train as an engine followed by a chain of wagons. The root is only a
 * container: the engine and each wagon are children with their own rail vehicle, and a coupler on
 * every wagon ties it to the vehicle ahead. The engine shares its chassis, model and driven wheels
 * with the player's locomotive.
 */
#include "content/vehicles/TrainAITemplates.h"

#include "content/vehicles/LocomotiveTemplates.h"
#include "content/vehicles/VehicleSounds.h"
#include "content/vehicles/WagonTemplates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailVehicle.h"
#include "train/Drive_Wheel.h"
#include "train/TrainControlAnimated.h"

#include <string>

namespace rh {

GameObject& BuildTrainAI(const VehicleTables& tables, const AITrainData& data) {
    // Indexed without a check, so `data.locomotive` must be a valid position in the table; the
    // same goes for the wagon kinds below.
    const LocomotiveData& loco = tables.locomotives[static_cast<std::size_t>(data.locomotive)];
    GameObject& root = GameObject::Create("TrainAI" + std::to_string(data.index));

    GameObject& engine = GameObject::Create("locomotive", &root.transform());
    RailVehicle& vehicle = AddLocomotiveChassis(engine, loco);

    auto& driver = engine.AddComponent<TrainControlAnimated>();
    driver.Max_Torque = loco.max_torque;
    driver.Accelerate_Rate = loco.accelerate_rate;
    driver.Brake_Drag = loco.brake_drag;
    const LocomotiveModel model = BuildLocomotiveModel(engine, loco);
    for (Drive_Wheel* wheel : AddDrivenWheels(vehicle, model, loco)) {
        driver.wheels.emplace_back(wheel);
    }
    for (GameObject* wheel : model.idle_wheels) {
        driver.fake_wheels.emplace_back(&wheel->transform());
    }
    driver.sound_brakes = &VehicleSounds::Add(engine, "sound_brakes", VehicleSounds::Brakes(), true, false);
    driver.sound_horn = &VehicleSounds::Add(engine, "sound_horn", VehicleSounds::Horn(loco), false, false);
    driver.engineSound = &VehicleSounds::Add(engine, "engineSound", VehicleSounds::Engine(loco), true, true);

    RailVehicle* ahead = &vehicle;
    float ahead_length = loco.length;
    float z = 0.0f;
    for (std::size_t i = 0; i < data.wagons.size(); ++i) {
        const WagonKind& kind = tables.wagon_kinds[static_cast<std::size_t>(data.wagons[i].kind)];
        // Distance between centres: half of each vehicle plus the gap. An engine 18 long and a
        // wagon 12 long give 15 plus the gap, and z falls by that much, as the train extends
        // backwards.
        const float spacing = (ahead_length + kind.length) * 0.5f + kCouplerGap;
        z -= spacing;
        GameObject& wagon = BuildWagon(root.transform(), kind, data.wagons[i].color, z, static_cast<int>(i));
        auto* wagon_vehicle = wagon.GetComponent<RailVehicle>();
        // The coupler gets the same spacing the wagon was placed with, so the two have to change
        // together.
        wagon.AddComponent<RailCoupler>(ahead, wagon_vehicle, spacing);
        // This wagon becomes the one the next is coupled to, and its length enters the next
        // spacing.
        ahead = wagon_vehicle;
        ahead_length = kind.length;
    }
    return root;
}

} // namespace rh
