#include "content/scene/GameplayScene.h"

#include "content/scene/CitySceneBuilder.h"
#include "content/scene/ContentLayers.h"
#include "content/scene/RailSceneBuilder.h"
#include "content/scene/RailSceneMeshes.h"
#include "content/scene/RoadSceneBuilder.h"
#include "content/scene/SceneryBuilder.h"
#include "content/scene/StreetLifeBuilder.h"
#include "content/scene/TramSceneBuilder.h"
#include "content/world/WorldLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "store/Level.h"
#include "traffic/AI_TrafficHumans.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace rh {

namespace {

/// What the gameplay scene's preparation hands its build: the shared world, and the terrain's meshes made on
/// worker threads.
struct PreparedGameplay {
    std::shared_ptr<const WorldDescription> world;
    TerrainMeshes terrain;
};

std::shared_ptr<const void> PrepareGameplay() {
    auto prepared = std::make_shared<PreparedGameplay>();
    prepared->world = SharedWorld();
    if (prepared->world) {
        prepared->terrain = MakeTerrainMeshes(prepared->world->scenery);
    }
    return prepared;
}

// A build without a preparation (a synchronous load) asks for the world itself; either way it is generated once
// per process.
std::shared_ptr<const WorldDescription> WorldOf(const std::shared_ptr<const void>& data) {
    if (data) {
        return std::static_pointer_cast<const WorldDescription>(data);
    }
    return SharedWorld();
}

std::shared_ptr<const void> PrepareWorld() {
    return SharedWorld();
}

/// One part of the gameplay scene's build; run at once or left to a later frame.
using RunPart = std::function<void(std::string what, std::function<void()> part)>;

/// The parts of the gameplay scene in the order they are built, each small enough for a frame; they share `build`.
struct GameplayBuild {
    GameplayBuild(Scene& into, std::shared_ptr<const WorldDescription> description, const TerrainMeshes* meshes)
        : scene(into), world(std::move(description)), terrain(meshes) {}
    Scene& scene;
    std::shared_ptr<const WorldDescription> world;
    const TerrainMeshes* terrain;
    RailSceneObjects rail;
    RoadSceneObjects roads;
    GameplayRig rig;
};

GameplayWorld GameplayWorldOf(const RailSceneObjects& rail, const RoadSceneObjects& roads,
                              const WorldDescription& world) {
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
    gameplay.line_length = world.rail.main_line_length;
    gameplay.car_spawns = roads.car_spawns;
    gameplay.bike_spawns = roads.bike_spawns;
    for (const Building& building : world.cities.buildings) {
        if (!building.extra) {
            gameplay.building_boxes.push_back({building.position + Vector3(0.0f, building.height * 0.5f, 0.0f),
                                               Vector3(building.size.x, building.height, building.size.y) * 0.5f,
                                               building.yaw_degrees});
        }
    }
    return gameplay;
}

void BuildGameplayParts(const std::shared_ptr<GameplayBuild>& build, const RunPart& run) {
    const WorldDescription& world = *build->world;
    run("building the railway", [build, &world] { build->rail = BuildRailScene(build->scene, world.rail, false); });
    run("building the railway's looks", [build, &world] {
        GameObject& visuals = GameObject::Create("RailVisuals", &build->rail.root->transform());
        rail_mesh::BuildRailVisuals(visuals.transform(), world.rail);
    });
    run("building the cities", [build, &world] { BuildCities(build->scene, world.cities); });
    run("placing the tram", [build, &world] { BuildTramLines(build->scene, world.cities); });
    run("building the near scenery",
        [build, &world] { BuildNearScenery(build->scene, world.scenery, build->terrain); });
    // The minimap's route may follow the streets as well as the track beds.
    run("building the road surfaces", [build, &world] { AddRoadNavColliders(*build->rail.nav_surface, world.cities); });
    run("placing the deer",
        [build, &world] { PlaceDeer(build->scene.CreateGameObject("Wildlife").transform(), world.scenery); });
    run("building the road network",
        [build, &world] { build->roads = BuildRoadNetwork(build->scene, world.cities.roads); });
    run("building the road ground", [build, &world] { AddRoadGround(*build->roads.root, world.cities.ribbons); });
    run("building the land under the lanes",
        [build, &world] { AddLaneLand(*build->roads.root, world.cities.roads, world.cities.ribbons, world.scenery); });
    for (int part = 0; part < kTrafficPreloadParts; ++part) {
        run("filling the traffic pool", [part] { PreloadTraffic(part, Level::GetDeviceRange()); });
    }
    // The session's part stays the last, so the scene wakes in the frame its session appears: code outside the
    // scene looks the session up by name.
    run("building the session", [build, &world] {
        build->rig = BuildGameplayRig(GameplayWorldOf(build->rail, build->roads, world));
        GameObject* walkers = build->rig.Object("AI_TrafficHumans");
        if (auto* spawner = walkers != nullptr ? walkers->GetComponent<AI_TrafficHumans>() : nullptr) {
            WireWalkers(*spawner, world.cities);
        }
        // A map shows the land, the roads, the buildings and the line; what is a few pixels from above (cars,
        // walkers, trees, poles) is left out of it, which also keeps its redraw cheap.
        GameObject* map_eye = build->rig.Object("MinimapCamera");
        if (auto* map = map_eye != nullptr ? map_eye->GetComponent<Camera>() : nullptr) {
            for (const int layer : {ContentLayers::kCars, ContentLayers::kBikes, ContentLayers::kWalkers,
                                    ContentLayers::kVegetation, ContentLayers::kStreetObjects}) {
                map->cullingMask &= ~(1u << layer);
            }
        }
    });
}

} // namespace

GameplayRig BuildGameplayScene(Scene& scene, const WorldDescription& world) {
    // Every component wakes once the whole scene is wired, the session controller last.
    ActivationBatch batch;
    // Not owned: the caller keeps the world while the scene is built.
    const auto build = std::make_shared<GameplayBuild>(
        scene, std::shared_ptr<const WorldDescription>(std::shared_ptr<const WorldDescription>{}, &world), nullptr);
    BuildGameplayParts(build, [](const std::string&, const std::function<void()>& part) { part(); });
    return build->rig;
}

void RegisterGameplayScenes() {
    SceneManager::Register(
        "Gameplay",
        [](Scene& scene, const std::shared_ptr<const void>& data) {
            const auto prepared = std::static_pointer_cast<const PreparedGameplay>(data);
            std::shared_ptr<const WorldDescription> world = prepared ? prepared->world : SharedWorld();
            if (!world) {
                return;
            }
            // The parts keep the prepared meshes alive until the last has run; an asynchronous load spreads them
            // over frames behind the loading screen.
            const auto build =
                std::make_shared<GameplayBuild>(scene, std::move(world), prepared ? &prepared->terrain : nullptr);
            BuildGameplayParts(build, [prepared](std::string what, std::function<void()> part) {
                SceneManager::Later(std::move(what), [prepared, part = std::move(part)] { part(); });
            });
        },
        PrepareGameplay);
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
