/*
 * Makes the rail vehicles available by template path. RegisterVehicleTemplates walks the loaded
 * tables and registers one builder per row, plus the steam smoke. The builders hold references to
 * the table rows instead of copies, which works because GameVehicleTables keeps its tables for the
 * whole run.
 */
#include "content/vehicles/VehicleTemplates.h"

#include "content/vehicles/LocomotiveTemplates.h"
#include "content/vehicles/ShowroomTemplates.h"
#include "content/vehicles/TrainAITemplates.h"
#include "content/vehicles/VehicleTables.h"
#include "content/vehicles/WagonTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/ParticleSystem.h"

#include <string>

namespace rh {

namespace {

// The cap of 260 with a lifetime of 3.5 is reached at a steady 74 or so new particles per unit of
// time; raising either the lifetime or the emission means looking at the cap too.
GameObject& BuildSteamSmoke() {
    GameObject& smoke = GameObject::Create("steam_smoke");
    auto& emitter = smoke.AddComponent<ParticleSystem>();
    emitter.start_color = Color(0.86f, 0.86f, 0.88f, 0.75f);
    emitter.start_lifetime = 3.5f;
    emitter.start_size = 3.0f;
    emitter.max_particles = 260;
    return smoke;
}

} // namespace

bool RegisterVehicleTemplates() {
    const VehicleTables* tables = GameVehicleTables();
    if (tables == nullptr) {
        return false;
    }
    for (const LocomotiveData& data : tables->locomotives) {
        // The start and the restore spell it with a capital, the garage swap without: one builder for both.
        const auto builder = [&data]() -> GameObject& { return BuildLocomotive(data); };
        Templates::Register("Vehicles/Locomotiva" + std::to_string(data.id), builder);
        Templates::Register("Vehicles/locomotiva" + std::to_string(data.id), builder);
    }
    for (const ShowroomData& data : tables->showroom) {
        // Indexing by id is sound because the tables hold locomotives at their ids and veh_id was
        // range-checked on reading.
        const LocomotiveData& locomotive = tables->locomotives[static_cast<std::size_t>(data.veh_id)];
        Templates::Register("Train_Garage/train" + std::to_string(data.index),
                            [&locomotive, &data]() -> GameObject& { return BuildShowroomTrain(locomotive, data); });
    }
    for (const WagonSetData& data : tables->wagon_sets) {
        Templates::Register("Vehicles/vagoane" + std::to_string(data.cargo),
                            [tables, &data]() -> GameObject& { return BuildWagonSet(*tables, data); });
    }
    for (const AITrainData& data : tables->ai_trains) {
        Templates::Register("Vehicles/TrainAI" + std::to_string(data.index),
                            [tables, &data]() -> GameObject& { return BuildTrainAI(*tables, data); });
    }
    Templates::Register(kSteamSmokeTemplatePath, BuildSteamSmoke);
    return true;
}

} // namespace rh
