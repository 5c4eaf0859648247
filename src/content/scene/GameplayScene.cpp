#include "content/scene/GameplayScene.h"

#include "content/scene/CitySceneBuilder.h"
#include "content/scene/RailSceneBuilder.h"
#include "content/scene/SceneryBuilder.h"
#include "content/world/WorldLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <memory>

namespace rh {

namespace {

// The prepare step hands the shared world to the build step; a build without one (a synchronous load) asks for
// it itself. Either way it is generated once per process.
std::shared_ptr<const WorldDescription> WorldOf(const std::shared_ptr<const void>& data) {
    if (data) {
        return std::static_pointer_cast<const WorldDescription>(data);
    }
    return SharedWorld();
}

std::shared_ptr<const void> PrepareWorld() {
    return SharedWorld();
}

} // namespace

GameplayRig BuildGameplayScene(Scene& scene, const WorldDescription& world) {
    // Every component wakes once the whole scene is wired, the session controller last.
    ActivationBatch batch;
    const RailSceneObjects rail = BuildRailScene(scene, world.rail);
    BuildCityScenery(scene, world.cities, world.scenery);
    // The minimap's route may follow the streets as well as the track beds.
    AddRoadNavColliders(*rail.nav_surface, world.cities);

    GameplayWorld gameplay;
    gameplay.stations = rail.stations;
    gameplay.wagon_spawns = rail.wagon_spawns;
    gameplay.load_job_points = rail.load_job_points;
    gameplay.halts = rail.halts;
    gameplay.station_checks = rail.station_checks;
    gameplay.spawnpoint_start = &rail.spawnpoint_start->transform();
    gameplay.spawn_garage = &rail.spawn_garage->transform();
    gameplay.garage_cam = rail.garage_cam;
    gameplay.garage_light = rail.garage_light;
    for (std::size_t i = 0; i < gameplay.cinematic_poses.size(); ++i) {
        gameplay.cinematic_poses[i] = &rail.cinematic_poses[i]->transform();
    }
    gameplay.guide_line_tutorial = rail.guide_line_tutorial;
    gameplay.nav_surface = rail.nav_surface;
    gameplay.world_half_extent = world.rail.world_half_extent;
    return BuildGameplayRig(gameplay);
}

void RegisterGameplayScenes() {
    SceneManager::Register(
        "Gameplay",
        [](Scene& scene, const std::shared_ptr<const void>& data) {
            if (const auto world = WorldOf(data)) {
                BuildGameplayScene(scene, *world);
            }
        },
        PrepareWorld);
    SceneManager::Register(
        "MapB",
        [](Scene& scene, const std::shared_ptr<const void>& data) {
            if (const auto world = WorldOf(data)) {
                BuildMapBScenery(scene, world->cities, world->scenery);
            }
        },
        PrepareWorld);
}

} // namespace rh
