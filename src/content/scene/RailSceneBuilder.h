#pragma once

#include "content/world/RailDescription.h"
#include "platform/core/GameObject.h"
#include "platform/rail/TrackTypes.h"

#include <array>
#include <vector>

namespace rh {

class Scene;
class StationCheck;
class TrainStation;

/// What the rail builder made that the session and the tests look up.
struct RailSceneObjects {
    GameObject* root = nullptr;
    /// City stations in city-id order.
    std::vector<TrainStation*> stations;
    /// Wagon spawn objects in city-id order.
    std::vector<GameObject*> wagon_spawns;
    /// Job-point zones in city-id order.
    std::vector<GameObject*> load_job_points;
    /// Every zone object, in the order of `RailDescription::zones`.
    std::vector<GameObject*> zones;
    /// The halts' zones (inactive).
    std::vector<GameObject*> halts;
    std::vector<StationCheck*> station_checks;
    /// Guide objects in the order of `RailDescription::guides`.
    std::vector<GameObject*> guides;
    /// The switches' node ids in the order of `RailDescription::switches`, and each track's segment id.
    std::vector<TrackNodeId> switch_nodes;
    std::vector<TrackSegmentId> segments;
    GameObject* spawnpoint_start = nullptr;
    GameObject* spawn_garage = nullptr;
    GameObject* garage_cam = nullptr;
    GameObject* garage_light = nullptr;
    std::array<GameObject*, 4> cinematic_poses{};
    GameObject* guide_line_tutorial = nullptr;
    /// The track bed's walkable surface for the minimap's route.
    GameObject* nav_surface = nullptr;
};

/// Lays the railway into the current scene: the track into the rail world's network with its switches, the
/// guide objects, every zone with its trigger box, tag and component, the stations with their points, wagon
/// spawns, halts, horn checks, job-point markers, and the visible rails, sleepers, ballast, platforms, station
/// buildings, tunnel portals and bridge decks. `with_meshes` false leaves out everything only seen.
RailSceneObjects BuildRailScene(Scene& scene, const RailDescription& rail, bool with_meshes = true);

} // namespace rh
