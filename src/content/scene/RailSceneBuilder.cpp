/*
 * Turns a rail description into the live railway: segments, joins and switches in the engine's
 * track network, and game objects for guides, stations, zones, named places and the navigation
 * strip. The objects hang under one "Railway" root. The description links its items by index, so
 * the builders append to lists in a shared RailSceneObjects in description order, and a later step
 * finds an earlier item at the same index. That fixes the order of the steps: track before guides,
 * because guides need switch nodes, and guides and stations before zones, which point at both.
 */
#include "content/scene/RailSceneBuilder.h"

#include "content/scene/RailSceneMeshes.h"
#include "content/traffic/HaltPassengers.h"
#include "content/traffic/MarkerTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailWorld.h"
#include "platform/render/MeshRenderer.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "railway/Station.h"
#include "railway/StationCheck.h"
#include "session/TrainStation.h"
#include "train/LastPosSpawnPoint.h"
#include "train/Point.h"
#include "train/TrainAISpawnPoint.h"

#include <algorithm>

namespace rh {

namespace {

// Applies to any zone carrying a Station component, whatever its is_halta flag says.
constexpr int kHaltPassengers = 3;

// The pose carries only a turn about the vertical axis, so pitch and roll are set to zero. The
// parent is given at creation, before the position and turn are applied.
GameObject& Place(std::string name, const RailPose& pose, Transform* parent) {
    GameObject& object = GameObject::Create(std::move(name), parent);
    object.transform().SetPosition(pose.position);
    object.transform().SetEulerAngles({0.0f, pose.yaw_degrees, 0.0f});
    return object;
}

SegmentSide SideOf(const RailEnd& end) {
    return end.at_end ? SegmentSide::End : SegmentSide::Start;
}

// Segments go in first and in track order, because joins and switches name their ends by track
// index. The network belongs to the engine's RailWorld service, not to the scene being filled.
void BuildTrack(const RailDescription& rail, RailSceneObjects& built) {
    TrackNetwork& network = Engine::Current().Service<RailWorld>().Network();
    for (const RailTrack& track : rail.tracks) {
        const TrackSegment::EndDirections ends{.start = track.start_direction, .end = track.end_direction};
        built.segments.push_back(network.AddSegment(track.points, ends));
    }
    // Resolves a described end to a live one: track 2 with at_end set becomes the End side of
    // segments[2]. The index is used unchecked, so it must name an existing track.
    auto end_of = [&](const RailEnd& end) {
        return TrackEnd{built.segments[static_cast<std::size_t>(end.track)], SideOf(end)};
    };
    for (const RailJoin& join : rail.joins) {
        network.Join(end_of(join.a), end_of(join.b));
    }
    // The nodes keep the order of rail.switches, since a guide finds its switch by switch_index.
    for (const RailSwitch& sw : rail.switches) {
        built.switch_nodes.push_back(network.AddSwitch(end_of(sw.trunk), end_of(sw.left), end_of(sw.right),
                                                       sw.initial_right ? SwitchBranch::Right : SwitchBranch::Left));
    }
}

// Needs the switch nodes from BuildTrack. The guides list stays parallel to rail.guides, because
// zones refer to guides by index.
void BuildGuides(const RailDescription& rail, Transform& parent, RailSceneObjects& built) {
    for (const RailGuideObject& guide : rail.guides) {
        GameObject& object = Place(guide.name, guide.pose, &parent);
        object.SetActive(guide.active);
        object.AddComponent<RailGuide>(built.switch_nodes[static_cast<std::size_t>(guide.switch_index)],
                                       guide.right ? SwitchBranch::Right : SwitchBranch::Left);
        built.guides.push_back(&object);
    }
}

// The unload, passenger, last position and minimap points become children of the station building,
// while the platform and the wagon spawn are its siblings under the parent. The station's id is
// the city id, which job point zones later match against.
void BuildStations(const RailDescription& rail, Transform& parent, RailSceneObjects& built) {
    for (const RailStation& desc : rail.stations) {
        GameObject& building = Place(desc.name, desc.building, &parent);
        auto& station = building.AddComponent<TrainStation>();
        station.id = desc.city_id;
        station.line_position = desc.job_chainage;
        auto point = [&](const char* name, const RailPose& pose) {
            return &Place(name, pose, &building.transform()).transform();
        };
        station.unload_point = point("unload_point", desc.unload_point);
        station.passagers_point = point("passagers_point", desc.passagers_point);
        station.train_last_pos = point("train_last_pos", desc.train_last_pos);
        station.vagon_last_pos = point("vagon_last_pos", desc.vagon_last_pos);
        station.minimap_unload = point("minimap_unload", desc.minimap_unload);
        built.stations.push_back(&station);

        // The platform edge beside the track where a passenger job boards.
        GameObject& platform = Place("Platform" + std::to_string(desc.city_id), desc.platform, &parent);
        auto& slab = platform.AddComponent<BoxCollider>();
        slab.size = desc.platform_size;
        // Lowers the box by half its height so that its top face lies at the platform's pose. With
        // a height of 1, the centre is at -0.5 and the slab spans -1 to 0.
        slab.center = Vector3(0.0f, -desc.platform_size.y * 0.5f, 0.0f);

        built.wagon_spawns.push_back(&Place("WagonSpawn" + std::to_string(desc.city_id), desc.wagon_spawn, &parent));
    }
    for (const RailStationCheck& desc : rail.station_checks) {
        built.station_checks.push_back(&Place(desc.name, desc.pose, &parent).AddComponent<StationCheck>());
    }
}

// Adds the component a zone's description asks for and links it to guides and stations that
// already exist. A link to another zone can't be made here, as that zone may not have been created
// yet.
void AddPayload(const RailZone& desc, GameObject& zone, RailSceneObjects& built) {
    // A negative index means the zone has no guide on that side and gives null.
    auto guide = [&](int index) { return index >= 0 ? built.guides[static_cast<std::size_t>(index)] : nullptr; };
    switch (desc.component) {
    case ZoneComponent::None:
        break;
    case ZoneComponent::PathChoose: {
        auto& choose = zone.AddComponent<Path_choose>();
        choose.Collider_RightWay = guide(desc.right_guide);
        choose.Collider_LeftWay = guide(desc.left_guide);
        break;
    }
    case ZoneComponent::PathClose: {
        auto& close = zone.AddComponent<Path_close>();
        close.Close_collider_RightWay = guide(desc.right_guide);
        close.Close_collider_LeftWay = guide(desc.left_guide);
        // The choice zone comes later in the list; it is wired once every zone exists.
        break;
    }
    case ZoneComponent::Point: {
        auto& point = zone.AddComponent<Point>();
        GameObject& marker = GameObject::Create("marker", &zone.transform());
        marker.transform().SetPosition(desc.marker);
        auto& renderer = marker.AddComponent<MeshRenderer>();
        renderer.mesh = rail_mesh::JobMarkerMesh();
        renderer.SetSharedMaterial(rail_mesh::PlainMaterial());
        renderer.castShadows = false;
        point.to_hide = &marker;
        // Matches by city id, not by list position. If no station has the id, train_station keeps
        // the value the component started with.
        for (TrainStation* station : built.stations) {
            if (station->id == desc.city_id) {
                point.train_station = station;
            }
        }
        break;
    }
    case ZoneComponent::LastPosSpawnPoint: {
        auto& last_pos = zone.AddComponent<LastPosSpawnPoint>();
        last_pos.TrainPos = &Place("TrainPos", desc.train_pos, &zone.transform()).transform();
        last_pos.VagonPos = &Place("VagonPos", desc.vagon_pos, &zone.transform()).transform();
        last_pos.current_station_id = desc.city_id;
        break;
    }
    case ZoneComponent::TrainAISpawnPoint: {
        auto& spawn = zone.AddComponent<TrainAISpawnPoint>();
        // The description's train_pos serves this kind of zone too, here as the spawn pose of the
        // AI train.
        spawn.trainAiSpawnPoint = &Place("trainAiSpawnPoint", desc.train_pos, &zone.transform()).transform();
        break;
    }
    case ZoneComponent::Station: {
        auto& stop = zone.AddComponent<Station>();
        stop.isHalta = desc.is_halta;
        stop.temporaryLoadPassagersStation = desc.temporary_load_passagers;
        // People wait on the halt's platform, right of the track at the platform's height, and board there.
        AddHaltPassengers(zone, kHaltPassengers, rail_mesh::kPlatformAboveRail);
        break;
    }
    }
}

// Works in passes: create all zones, link those that refer to each other, collect the job points,
// then apply the active flags. The zones list must stay parallel to rail.zones, as the later
// passes index both together.
void BuildZones(const RailDescription& rail, Transform& parent, RailSceneObjects& built) {
    for (const RailZone& desc : rail.zones) {
        GameObject& zone = Place(desc.name, desc.pose, &parent);
        zone.SetTag(desc.tag);
        auto& box = zone.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = desc.size;
        // Raises the box by half its height so that it stands on the zone's pose: a height of 4
        // puts the centre at 2 and spans 0 to 4.
        box.center = Vector3(0.0f, desc.size.y * 0.5f, 0.0f);
        AddPayload(desc, zone, built);
        built.zones.push_back(&zone);
    }
    for (std::size_t i = 0; i < rail.zones.size(); ++i) {
        const RailZone& desc = rail.zones[i];
        // A negative choose_zone means there is no choice zone to close. The component lookup
        // finds a Path_close because AddPayload added one to precisely these zones.
        if (desc.component == ZoneComponent::PathClose && desc.choose_zone >= 0) {
            built.zones[i]->GetComponent<Path_close>()->Close_Chooseway =
                built.zones[static_cast<std::size_t>(desc.choose_zone)];
        }
        if (desc.component == ZoneComponent::Station) {
            built.halts.push_back(built.zones[i]);
        }
    }
    // Gives one job point per station, in station order like wagon_spawns. Every station must
    // therefore name a valid job zone; there is no "none" value here.
    for (const RailStation& station : rail.stations) {
        built.load_job_points.push_back(built.zones[static_cast<std::size_t>(station.job_zone)]);
    }
    // Set inactive last, once every component has been added, so nothing of theirs is half woken.
    for (std::size_t i = 0; i < rail.zones.size(); ++i) {
        built.zones[i]->SetActive(rail.zones[i].active);
    }
}

// The gameplay build dereferences the start, the garage spawn and the cinematic poses when it
// assembles the rig's input, so these have to be filled before then.
void BuildPlaces(const RailDescription& rail, Transform& parent, RailSceneObjects& built) {
    built.spawnpoint_start = &Place("spawnpoint_start", rail.spawnpoint_start, &parent);
    built.spawn_garage = &Place("SpawnGarage", rail.spawn_garage, &parent);
    built.garage_cam = &Place("GarageCam", rail.garage_cam, &parent);
    built.garage_light = &Place("GarageLight", rail.garage_light, &parent);
    GameObject& poses = Place("CinematicPoses", {}, &parent);
    for (std::size_t i = 0; i < rail.cinematic_poses.size(); ++i) {
        built.cinematic_poses[i] = &Place("cam_pos_" + std::to_string(i), rail.cinematic_poses[i], &poses.transform());
    }
    GameObject& guide_line = BuildGuideLine(rail.guide_line, &parent);
    guide_line.SetActive(false);
    built.guide_line_tutorial = &guide_line;
}

// The minimap's route runs along the track beds: a flat strip along every track a player's train can use, one
// mesh collider per stretch, under one object the rig bakes the navigation mesh from.
GameObject& BuildNavSurface(const RailDescription& rail, Transform& parent) {
    // Counts intervals, not points: a full stretch has 25 points and shares its last one with the
    // next, which leaves no gap. A track of 60 points gives 0 to 24, 24 to 48 and 48 to 59. A
    // track with fewer than two points gives none.
    constexpr std::size_t kStretchPoints = 24;
    constexpr float kHalfWidth = 1.5f;
    constexpr float kBedBelowRail = 0.32f;
    GameObject& surface = GameObject::Create("RailNavSurface", &parent);
    for (std::size_t t = 0; t < rail.tracks.size(); ++t) {
        const RailTrack& track = rail.tracks[t];
        if (track.kind == RailTrackKind::AiTrack) {
            continue;
        }
        for (std::size_t first = 0; first + 1 < track.points.size(); first += kStretchPoints) {
            const std::size_t last = std::min(first + kStretchPoints, track.points.size() - 1);
            std::vector<Vector3> vertices;
            std::vector<std::uint32_t> triangles;
            for (std::size_t i = first; i <= last; ++i) {
                // Takes the direction from the previous point to the next, which smooths bends. At
                // either end of the stretch the missing neighbour is replaced by the point itself.
                const Vector3 ahead = track.points[std::min(i + 1, last)] - track.points[i > first ? i - 1 : first];
                // Turns the direction a quarter in the ground plane: (0, 0, 1) ahead gives (1, 0,
                // 0). Dropping the height keeps the strip level across its width on a slope.
                Vector3 right(ahead.z, 0.0f, -ahead.x);
                // Coinciding points leave no direction, and normalizing a zero vector would put
                // NaN into the mesh, so the world's x axis stands in.
                right = glm::length(right) > 1e-6f ? glm::normalize(right) * kHalfWidth : Vector3(kHalfWidth, 0, 0);
                const Vector3 centre = track.points[i] - Vector3(0.0f, kBedBelowRail, 0.0f);
                vertices.push_back(centre - right);
                vertices.push_back(centre + right);
                if (i > first) {
                    // Index of the previous point's left vertex. At the second point there are
                    // four vertices, so a is 0 and the quad becomes triangles 0, 2, 1 and 1, 2, 3.
                    const auto a = static_cast<std::uint32_t>(vertices.size() - 4);
                    // Counter-clockwise seen from above, so the strip faces up.
                    triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
                }
            }
            GameObject& stretch =
                GameObject::Create("nav_" + std::to_string(t) + "_" + std::to_string(first), &surface.transform());
            stretch.AddComponent<MeshCollider>().sharedMesh =
                CollisionMesh::Create(std::move(vertices), std::move(triangles));
        }
    }
    return surface;
}

} // namespace

// Pass false for with_meshes to build the visuals separately, as the gameplay scene does in a
// later part under the same root.
RailSceneObjects BuildRailScene(Scene& scene, const RailDescription& rail, bool with_meshes) {
    RailSceneObjects built;
    GameObject& root = scene.CreateGameObject("Railway");
    built.root = &root;
    BuildTrack(rail, built);
    GameObject& guides = GameObject::Create("Guides", &root.transform());
    BuildGuides(rail, guides.transform(), built);
    GameObject& stations = GameObject::Create("Stations", &root.transform());
    BuildStations(rail, stations.transform(), built);
    GameObject& zones = GameObject::Create("Zones", &root.transform());
    BuildZones(rail, zones.transform(), built);
    BuildPlaces(rail, root.transform(), built);
    // Kept in the result because the gameplay build adds the streets' colliders to the same object
    // before it builds the rig.
    built.nav_surface = &BuildNavSurface(rail, root.transform());
    if (with_meshes) {
        GameObject& visuals = GameObject::Create("RailVisuals", &root.transform());
        rail_mesh::BuildRailVisuals(visuals.transform(), rail);
    }
    return built;
}

} // namespace rh
