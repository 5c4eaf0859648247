#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rh::city_gen {

namespace {

constexpr float kRoadWidth = 8.0f;
// The track is watched this far along it on each side of the road: a fast train is seen some seconds ahead.
constexpr float kWatchHalfLength = 140.0f;
// The road goes on this far beyond the track before it ends in a turning place.
constexpr float kBeyondTrack = 34.0f;
// Level with the rails over this distance on each side of the track centre, then down to the ground.
constexpr float kDeckHalfLength = 7.0f;
constexpr float kRampLength = 13.0f;
// Beyond the watched stretch from where trains stop or wait, with room for the train's length: no train stands
// on the road or holds the crossing closed while it waits.
constexpr float kStopDistance = kWatchHalfLength + 60.0f;
// How far the road may first run beside the city before it turns to cross the line.
constexpr float kLeads[] = {0.0f, 40.0f, 80.0f, 120.0f, 160.0f, 200.0f, 240.0f, 280.0f};

float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector2 pa(p.x - a.x, p.z - a.z);
    const Vector2 ba(b.x - a.x, b.z - a.z);
    const float length2 = glm::dot(ba, ba);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(pa, ba) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * t);
}

float PolylineDistance(const Vector3& p, const std::vector<Vector3>& path) {
    float best = 1e30f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        best = std::min(best, SegmentDistance(p, path[i - 1], path[i]));
    }
    return best;
}

Vector3 Turned(const Vector3& direction, float degrees) {
    const float a = degrees * Mathf::kDeg2Rad;
    return Vector3(direction.x * std::cos(a) + direction.z * std::sin(a), 0.0f,
                   -direction.x * std::sin(a) + direction.z * std::cos(a));
}

struct Candidate {
    std::vector<Vector3> path;
    Vector3 crossing{0.0f};
    /// Over the track, away from the city.
    Vector3 along{0.0f};
    Vector3 track{0.0f};
    float rail_top = 0.0f;
};

// A road from junction `start` that runs `lead` along `sideways` and then straight over the track towards
// `towards`, or nothing when that road would not cross a single straight track cleanly.
std::optional<Candidate> TryRoad(const TrackFootprint& track, const TrackIndex& index, const CityDescription& out,
                                 const StreetPlan& plan, const City& city, const Vector3& start,
                                 const Vector3& sideways, const Vector3& towards, float lead) {
    const float g = city.ground_height;
    const Vector3 bend = start + sideways * lead;
    // The first point where the road meets a track centreline.
    std::optional<float> met;
    for (float t = kDeckHalfLength + kRampLength + 4.0f; t < 260.0f; t += 0.5f) {
        if (index.Distance(bend + towards * t, 2.0f) < 0.35f) {
            met = t;
            break;
        }
    }
    if (!met) {
        return std::nullopt;
    }
    Candidate road;
    road.along = towards;
    road.crossing = bend + towards * *met;
    index.Distance(road.crossing, 2.0f, &road.rail_top);
    if (std::abs(road.rail_top - kRailTopAboveGround - g) > 1.0f) {
        return std::nullopt;
    }
    // The track's direction: the heading nearest the city's axis along which the line stays under it.
    float best = 1e30f;
    for (float degrees = -40.0f; degrees <= 40.0f; degrees += 1.0f) {
        const Vector3 d = Turned(city.axis_x, degrees);
        const float off =
            index.Distance(road.crossing + d * 40.0f, 6.0f) + index.Distance(road.crossing - d * 40.0f, 6.0f);
        if (off < best) {
            best = off;
            road.track = d;
        }
    }
    // Nearly square to the road, and straight over the whole watched stretch.
    if (std::abs(glm::dot(road.track, towards)) > 0.3f) {
        return std::nullopt;
    }
    for (float s = 20.0f; s <= kWatchHalfLength; s += 20.0f) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 on_line = road.crossing + road.track * (s * sign);
            if (index.Distance(on_line, 3.0f) > 2.0f) {
                return std::nullopt;
            }
            // No siding or second track beside it: wagons standing there would hold the crossing closed.
            for (float beside : {8.0f, -8.0f}) {
                if (index.Distance(on_line + RightOf(road.track) * beside, 4.0f) < 4.0f) {
                    return std::nullopt;
                }
            }
        }
    }
    for (const Vector3& stop : track.stops) {
        if (glm::length(Flat(stop - road.crossing)) < kStopDistance) {
            return std::nullopt;
        }
    }
    for (const TrackFootprint::Stretch& stretch : track.stretches) {
        if (PolylineDistance(road.crossing, stretch.points) < kWatchHalfLength + 20.0f) {
            return std::nullopt;
        }
    }
    const float deck = road.rail_top - 0.05f;
    const auto at = [&](float from_track, float height) {
        Vector3 p = road.crossing + towards * from_track;
        p.y = height;
        return p;
    };
    road.path.push_back(start);
    if (lead > 0.0f) {
        road.path.push_back(Vector3(bend.x, g, bend.z));
    }
    road.path.push_back(at(-kDeckHalfLength - kRampLength, g));
    road.path.push_back(at(-kDeckHalfLength, deck));
    road.path.push_back(at(kDeckHalfLength, deck));
    road.path.push_back(at(kDeckHalfLength + kRampLength, g));
    road.path.push_back(at(kBeyondTrack, g));
    // Only the one track under the deck: everywhere else the road keeps the clearance of every track, and it
    // keeps clear of the other streets, the other cities and what the railway builds on.
    const float needed = kTrackClearanceHalfWidth + kRoadWidth * 0.5f + 1.0f;
    for (std::size_t i = 0; i + 1 < road.path.size(); ++i) {
        const Vector3 a = road.path[i], b = road.path[i + 1];
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(Flat(b - a)) / 2.0f)));
        for (int k = 0; k <= steps; ++k) {
            const Vector3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
            const float from_track = std::abs(glm::dot(Flat(p - road.crossing), towards));
            if (from_track > needed / 0.95f && index.Distance(p, needed) < needed) {
                return std::nullopt;
            }
            for (const TrackFootprint::KeepClear& place : track.keep_clear) {
                if (glm::length(Flat(p - place.position)) < place.radius + kRoadWidth) {
                    return std::nullopt;
                }
            }
            const bool near_start = glm::length(Flat(p - start)) < city.street_width + 6.0f;
            for (const StreetPlan::Street& street : plan.streets) {
                if (!near_start && PolylineDistance(p, street.path) < street.width * 0.5f + kRoadWidth * 0.5f + 6.0f) {
                    return std::nullopt;
                }
            }
            for (const City& other : out.cities) {
                const Vector3 d = Flat(p - other.origin);
                const float u = glm::dot(d, other.axis_x), v = glm::dot(d, other.axis_z);
                const Vector2 extent = other.Extent();
                if (other.id != city.id && u > -20.0f && v > -20.0f && u < extent.x + 20.0f && v < extent.y + 20.0f) {
                    return std::nullopt;
                }
            }
        }
    }
    return road;
}

void AddCrossing(const Candidate& road, const City& city, int junction, CityDescription& out, StreetPlan& plan) {
    const float g = city.ground_height;
    StreetPlan::Junction end;
    end.center = road.path.back();
    end.city = city.id;
    end.turnaround = true;
    const int end_id = static_cast<int>(plan.junctions.size());
    plan.junctions.push_back(end);
    StreetPlan::Street street;
    street.from = junction;
    street.to = end_id;
    street.path = road.path;
    street.width = kRoadWidth;
    street.low_speed = true;
    plan.streets.push_back(street);

    const Vector3 along = road.along;
    const Vector3 right = RightOf(along); // of the lane running over the track, away from the city
    const float lane = kRoadWidth * 0.25f;
    Vector3 centre = road.crossing;
    centre.y = g;
    auto volume = [&](const Vector3& at, const Vector3& size, const Vector3& facing) {
        BoxVolume box;
        box.center = at + Vector3(0.0f, size.y * 0.5f, 0.0f);
        box.size = size;
        box.yaw_degrees = YawOf(facing);
        return box;
    };
    LineCrossing crossing;
    crossing.center = centre;
    crossing.rail_top = road.rail_top;
    crossing.track_yaw_degrees = YawOf(road.track);
    const Vector3 lane_box(kLaneWidth, 3.0f, 4.0f);
    crossing.stop0 = volume(centre - along * 11.0f + right * lane, lane_box, along);
    crossing.stop1 = volume(centre + along * 11.0f - right * lane, lane_box, -along);
    Vector3 watch_at = road.crossing;
    watch_at.y = road.rail_top - 0.5f;
    crossing.watch = volume(watch_at, Vector3(7.0f, 6.0f, kWatchHalfLength * 2.0f), road.track);
    const Vector3 lamp_height(0.0f, 3.2f + (road.rail_top - kRailTopAboveGround - g), 0.0f);
    crossing.halo0 = centre - along * 8.0f + right * (kRoadWidth * 0.5f + 1.5f) + lamp_height;
    crossing.halo1 = centre + along * 8.0f - right * (kRoadWidth * 0.5f + 1.5f) + lamp_height;
    for (float side : {1.0f, -1.0f}) {
        RoadBarrier boom;
        boom.position = centre - along * (8.0f * side) + right * (side * (kRoadWidth * 0.5f + 0.6f));
        boom.yaw_degrees = YawOf(-right * side);
        boom.is_gate = false;
        boom.length = kRoadWidth * 0.5f + 0.4f;
        boom.volume = volume(centre - along * (8.0f * side) + right * (side * lane), lane_box, along * side);
        crossing.barriers.push_back(static_cast<int>(out.barriers.size()));
        out.barriers.push_back(boom);
    }
    out.markers.push_back({"caleferata_go", volume(centre + along * 13.0f + right * lane, lane_box, along)});
    out.markers.push_back({"caleferata_go", volume(centre - along * 13.0f - right * lane, lane_box, -along)});
    out.markers.push_back({"low_speed", volume(centre - along * 24.0f + right * lane, lane_box, along)});
    out.line_crossings.push_back(std::move(crossing));
}

} // namespace

void AddLineCrossings(const TrackFootprint& track, const TrackIndex& index, const std::vector<CityGrid>& grids,
                      CityDescription& out, StreetPlan& plan) {
    const std::vector<City> cities = out.cities;
    for (const City& city : cities) {
        const CityGrid& grid = grids[static_cast<std::size_t>(city.id)];
        if (grid.junctions.empty()) {
            continue;
        }
        // One at each end of the city where it fits, so a train leaving the station either way meets one.
        for (int i : {0, city.blocks_x}) {
            const int junction = grid.junctions[static_cast<std::size_t>(i)][0];
            const Vector3 start = plan.junctions[static_cast<std::size_t>(junction)].center;
            const Vector3 sideways = i == 0 ? -city.axis_x : city.axis_x;
            for (float lead : kLeads) {
                if (auto road = TryRoad(track, index, out, plan, city, start, sideways, -city.axis_z, lead)) {
                    AddCrossing(*road, city, junction, out, plan);
                    break;
                }
            }
        }
    }
}

} // namespace rh::city_gen
