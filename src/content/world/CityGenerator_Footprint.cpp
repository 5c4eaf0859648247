/*
 * Reduces the full railway description to the footprint the city generator needs, and offers an
 * entry point that does this conversion first. Tracks are copied before anything else, because an
 * index built from them supplies each station's rail height. Stations, zones and the garage then
 * add the places to keep clear and the stops, and the stretches are cut out of their tracks last.
 */
#include "content/world/CityGenerator.h"
#include "content/world/CityGenerator_Parts.h"
#include "content/world/RailDescription.h"

#include <algorithm>

namespace rh {

TrackFootprint FootprintOf(const RailDescription& rail) {
    TrackFootprint footprint;
    for (const RailTrack& track : rail.tracks) {
        footprint.tracks.push_back({track.points});
    }
    // Must follow the copying of the tracks, since the index takes its segments from the footprint
    // when it is constructed.
    const city_gen::TrackIndex index(footprint);
    for (const RailStation& station : rail.stations) {
        TrackFootprint::Station site;
        site.city_id = station.city_id;
        // The platform stands beside the track: the station's point is the track's nearest rail top.
        float rail_top = station.platform.position.y;
        // Replaces the platform's height with that of the nearest track. If no track is in reach,
        // the value is left alone and the platform's own height stands.
        index.Distance(station.platform.position, 30.0f, &rail_top);
        site.position = station.platform.position;
        site.position.y = rail_top;
        site.forward = station.forward;
        site.preferred_side = station.platform_side;
        site.building = station.building.position;
        footprint.stations.push_back(site);
        footprint.keep_clear.push_back({station.building.position, 30.0f});
        footprint.stops.push_back(site.position);
    }
    for (const RailZone& zone : rail.zones) {
        // Checkpoints are only where a rescued train is put back; nothing waits there.
        if (zone.component != ZoneComponent::None && zone.component != ZoneComponent::LastPosSpawnPoint) {
            footprint.stops.push_back(zone.pose.position);
        }
    }
    // The garage showroom stands apart: its camera looks from behind and its lamp hangs above.
    footprint.keep_clear.push_back({rail.spawn_garage.position, 45.0f});
    for (const RailStretch& stretch : rail.stretches) {
        // A stretch that names no existing track is dropped whole, before its index is used.
        if (stretch.track < 0 || stretch.track >= static_cast<int>(rail.tracks.size())) {
            continue;
        }
        const std::vector<Vector3>& points = rail.tracks[static_cast<std::size_t>(stretch.track)].points;
        TrackFootprint::Stretch part;
        switch (stretch.kind) {
        case RailStretchKind::Bridge:
            part.kind = TrackFootprint::StretchKind::Bridge;
            break;
        case RailStretchKind::Tunnel:
            part.kind = TrackFootprint::StretchKind::Tunnel;
            break;
        case RailStretchKind::Desert:
            part.kind = TrackFootprint::StretchKind::Desert;
            break;
        case RailStretchKind::Snow:
            part.kind = TrackFootprint::StretchKind::Snow;
            break;
        }
        // The last point is included and both ends are clipped to the track: with 10 points, a
        // range of 8 to 12 copies points 8 and 9. A range wholly outside leaves the stretch with
        // no points, but it is still added.
        for (int i = std::max(0, stretch.first_point); i <= stretch.last_point && i < static_cast<int>(points.size());
             ++i) {
            part.points.push_back(points[static_cast<std::size_t>(i)]);
        }
        part.clearance = stretch.clearance;
        footprint.stretches.push_back(std::move(part));
    }
    return footprint;
}

// Converts the railway, then runs the same generation as the footprint version.
CityDescription GenerateCities(const RailDescription& rail, const CityData& data) {
    return GenerateCities(FootprintOf(rail), data);
}

} // namespace rh
