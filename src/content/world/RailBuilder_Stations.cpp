#include "content/world/RailBuilder.h"

#include <cmath>

namespace rh {

namespace {

// Across the track from its centreline: the platform edge, the platform's width, the station building's depth.
constexpr float kPlatformEdge = 1.75f;
constexpr float kPlatformWidth = 4.5f;
// The platform top stands above the rail top; its foot is on the ground, 0.9 below the rail top.
constexpr float kPlatformAboveRail = 0.35f;
constexpr float kGroundBelowRail = 0.9f;
constexpr float kBuildingSetback = 12.0f;
// The guides stand on their branches this far beyond the siding switch.
constexpr float kGuideBeyondSwitch = 40.0f;
// The job point's marker floats over the track, above a locomotive's roof.
constexpr float kMarkerHeight = 7.5f;

float YawOf(const Vector3& direction) {
    return std::atan2(direction.x, direction.z) * Mathf::kRad2Deg;
}

} // namespace

void RailBuilder::BuildStations() {
    for (std::size_t i = 0; i < data_.cities.size(); ++i) {
        BuildStation(static_cast<int>(i));
    }
}

void RailBuilder::BuildStation(int index) {
    const NetworkData::City& city = data_.cities[static_cast<std::size_t>(index)];
    const NetworkData::StationLayout& layout = data_.station;
    const std::string n = std::to_string(city.id);
    const float job = city.job;
    const float side = static_cast<float>(city.platform_side);
    const int siding = siding_tracks_[static_cast<std::size_t>(index)];
    const int siding_switch = siding_switch_[static_cast<std::size_t>(index)];
    const float switch_at = job + layout.siding_switch;

    RailStation station;
    station.city_id = city.id;
    station.name = "TrainStation" + n;
    station.job_chainage = line_.Wrap(job);
    station.platform_chainage = line_.Wrap(job + layout.platform_start + layout.platform_length * 0.5f);
    station.forward = line_.Tangent2D(station.platform_chainage);
    station.platform_side = city.platform_side;
    station.siding_track = siding;
    station.siding_switch = siding_switch;

    const float platform_s = station.platform_chainage;
    const float platform_offset = side * (kPlatformEdge + kPlatformWidth * 0.5f);
    station.platform = MainPose(platform_s, platform_offset);
    station.platform.position.y += kPlatformAboveRail;
    station.platform_size = Vector3(kPlatformWidth, kPlatformAboveRail + kGroundBelowRail, layout.platform_length);
    // The building stands behind the platform, its front towards the track.
    const float building_offset = side * (kPlatformEdge + kPlatformWidth + kBuildingSetback);
    station.building = MainPose(platform_s, building_offset);
    station.building.position.y -= kGroundBelowRail;
    station.building.yaw_degrees = YawOf(-line_.Right(platform_s) * side);
    station.unload_point = MainPose(job + layout.unload);
    station.passagers_point = MainPose(job + layout.passagers);
    station.train_last_pos = MainPose(job - 25.0f);
    station.vagon_last_pos = MainPose(job - 45.0f);
    station.minimap_unload = station.unload_point;
    station.minimap_unload.position.y += 50.0f;
    // The set faces the switch, so the locomotive backing in meets the first wagon's coupler.
    station.wagon_spawn = TrackPose(siding, switch_at - layout.wagon_spawn);

    const int right_guide = AddGuide("Siding" + n + "_Collider_RightWay", siding_switch, true,
                                     TrackPose(siding, switch_at - kGuideBeyondSwitch).position, line_.Yaw(switch_at));
    const int left_guide = AddGuide("Siding" + n + "_Collider_LeftWay", siding_switch, false,
                                    MainPose(switch_at - kGuideBeyondSwitch).position, line_.Yaw(switch_at));

    AddCheckpoint("Checkpoint" + n, city.id, job + layout.checkpoint);
    RailZone& reverse = AddZone("SidingReverse" + n, "Choose_WayReverse", job + layout.reverse_zone);
    reverse.component = ZoneComponent::PathChoose;
    reverse.right_guide = right_guide;
    reverse.left_guide = left_guide;
    RailZone& point = AddZone("LoadJobPoint" + n, "TrainStationLoadJob", job);
    point.component = ZoneComponent::Point;
    point.city_id = city.id;
    point.marker = point.pose.position + Vector3(0.0f, kMarkerHeight, 0.0f);
    station.job_zone = static_cast<int>(rail_.zones.size()) - 1;
    // A train leaving the station the other way round has its city as the current one too.
    AddCheckpoint("CheckpointExit" + n, city.id, job + layout.exit_checkpoint);

    RailStationCheck check;
    check.name = "StationCheck" + n;
    check.pose = MainPose(job + layout.station_check, side * (kPlatformEdge + kPlatformWidth * 0.5f));
    check.pose.position.y += kPlatformAboveRail;
    check.city_id = city.id;
    rail_.station_checks.push_back(check);
    rail_.stations.push_back(station);
}

} // namespace rh
