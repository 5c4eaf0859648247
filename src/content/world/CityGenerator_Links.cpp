/*
 * Joins the finished city grids to the world beyond them with a highway between two cities, a
 * short road to a station forecourt, and a spur that crosses a scenic railway line. All three
 * builders look up existing junctions through the grids and append to the shared plan, so junction
 * ids handed out earlier stay valid. AddHighway has to run before AddLevelCrossing, which looks
 * for highway streets in the plan in order to start its spur at a free junction. City ids double
 * as indices into the grids. A road that finds no acceptable route is left out without an error.
 */
#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>

namespace rh::city_gen {

namespace {

constexpr float kHighwayWidth = 12.0f;
constexpr float kSpurWidth = 8.0f;
// The highway leaves the grid straight for this long before it bends towards the other city.
constexpr float kHighwayStub = 60.0f;
constexpr float kHighwaySampleSpacing = 20.0f;
// The scenic line runs this far beyond the city's far edge, parallel to it.
constexpr float kScenicLineGap = 55.0f;
constexpr float kScenicLineHalfLength = 260.0f;
// Has to stay above kScenicLineGap + 24 = 79, where the ramp behind the crossing reaches the
// ground, or the spur's path would double back on itself. The yard gate stands 14 before this end,
// at 96.
constexpr float kSpurLength = 110.0f;

// The result points into out.cities, so it holds only while that vector is neither resized nor
// reordered. An unknown id gives null, which callers working with authored ids have to check.
const City* FindCity(const CityDescription& out, int id) {
    for (const City& city : out.cities) {
        if (city.id == id) {
            return &city;
        }
    }
    return nullptr;
}

// Measures the point along the city's own axes from its origin corner, so the test also fits
// rotated cities; the axes must have unit length for margin to be a true distance. A positive
// margin widens the rectangle on all four sides.
bool InsideCity(const City& city, const Vector3& p, float margin) {
    const Vector3 d = Flat(p - city.origin);
    const float u = glm::dot(d, city.axis_x);
    const float v = glm::dot(d, city.axis_z);
    const Vector2 extent = city.Extent();
    return u > -margin && v > -margin && u < extent.x + margin && v < extent.y + margin;
}

// Sees only streets already in the plan, so the answer is false for every junction until
// AddHighway has added its road.
bool JunctionHasHighway(const StreetPlan& plan, int junction) {
    return std::any_of(plan.streets.begin(), plan.streets.end(), [&](const StreetPlan::Street& s) {
        return s.highway && (s.from == junction || s.to == junction);
    });
}

struct Exit {
    int junction = -1;
    Vector3 normal{0.0f};
};

// The edge junction of `city` nearest `target`, on an edge away from the track (row 0 faces it), with the edge's
// outward normal.
Exit ExitTowards(const City& city, const CityGrid& grid, const StreetPlan& plan, const Vector3& target) {
    // Needs blocks_z of at least 1, as otherwise no junction qualifies and the id stays -1.
    // Interior junctions are skipped, and on equal distances the first one found is kept, which
    // makes the choice repeatable.
    Exit best;
    float best_distance = 1e30f;
    for (int i = 0; i <= city.blocks_x; ++i) {
        for (int j = 1; j <= city.blocks_z; ++j) {
            const bool side = i == 0 || i == city.blocks_x;
            if (!side && j != city.blocks_z) {
                continue;
            }
            const int id = grid.junctions[i][j];
            const Vector3 centre = plan.junctions[static_cast<std::size_t>(id)].center;
            const float distance = glm::length(Flat(target - centre));
            if (distance >= best_distance) {
                continue;
            }
            // A corner of the far edge belongs to two edges, and the normal that points more
            // towards the target wins. With the target 300 away across the side and 100 away
            // beyond the far edge, the side normal is taken; a tie keeps the far edge's normal.
            // Side junctions below the corner have only the side normal.
            Vector3 normal = j == city.blocks_z ? city.axis_z : Vector3(0.0f);
            if (side) {
                const Vector3 across = i == 0 ? -city.axis_x : city.axis_x;
                if (j != city.blocks_z || glm::dot(across, target - centre) > glm::dot(normal, target - centre)) {
                    normal = across;
                }
            }
            best = {id, normal};
            best_distance = distance;
        }
    }
    return best;
}

Vector3 Bezier(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
    const float s = 1.0f - t;
    return a * (s * s * s) + b * (3.0f * s * s * t) + c * (3.0f * s * t * t) + d * (t * t * t);
}

std::vector<Vector3> HighwayPath(const Vector3& start, const Vector3& start_normal, const Vector3& end,
                                 const Vector3& end_normal, float bulge) {
    const Vector3 a = start + start_normal * kHighwayStub;
    const Vector3 d = end + end_normal * kHighwayStub;
    const float span = glm::length(Flat(d - a));
    const Vector3 sideways = RightOf(glm::normalize(Flat(d - a))) * bulge;
    // With no bulge the curve leaves each stub in line with its normal, so the road has no kink
    // there. Bulge shifts both inner control points the same way, which moves the middle of the
    // curve by three quarters of it: 150 gives 112.5 to the right, and a negative value goes left.
    const Vector3 b = a + start_normal * (span / 3.0f) + sideways;
    const Vector3 c = d + end_normal * (span / 3.0f) + sideways;
    std::vector<Vector3> path{start};
    // Counted on the straight distance between the stubs, so a strongly bulged curve has its
    // points further apart than the nominal spacing. A span of 500 gives 25 steps, hence 26 curve
    // points and 28 with both junctions.
    const int samples = std::max(4, static_cast<int>(std::ceil(span / kHighwaySampleSpacing)));
    for (int n = 0; n <= samples; ++n) {
        path.push_back(Bezier(a, b, c, d, static_cast<float>(n) / static_cast<float>(samples)));
    }
    path.push_back(end);
    // Heights run evenly from one city's ground to the other's; the terrain is shaped to the road.
    const float total = static_cast<float>(path.size() - 1);
    // The height share goes by point index and not by distance: the 60 long stub rises by the same
    // amount as one curve step. The first and last points keep their junctions' exact heights.
    for (std::size_t i = 0; i < path.size(); ++i) {
        path[i].y = start.y + (end.y - start.y) * (static_cast<float>(i) / total);
    }
    return path;
}

bool HighwayClear(const std::vector<Vector3>& path, const TrackFootprint& track, const TrackIndex& index,
                  const CityDescription& out) {
    const float needed = kTrackClearanceHalfWidth + kHighwayWidth * 0.5f + 12.0f;
    // Leaves out the two points at each end, the junction and the stub's outer end. The junctions
    // lie on the edge of their own cities, so the city test below would reject every path if they
    // were included.
    for (std::size_t i = 2; i + 2 < path.size(); ++i) {
        for (const TrackFootprint::KeepClear& place : track.keep_clear) {
            if (glm::length(Flat(path[i] - place.position)) < place.radius + 10.0f) {
                return false;
            }
        }
        if (index.Distance(path[i], needed) < needed) {
            return false;
        }
        for (const City& city : out.cities) {
            if (InsideCity(city, path[i], 10.0f)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void AddHighway(const TrackFootprint& track, const TrackIndex& index, const CityData& data,
                const std::vector<CityGrid>& grids, CityDescription& out, StreetPlan& plan) {
    // The authored pair first; when its road cannot keep clear of the tracks (the cities face each other across
    // the line), the nearest other pairs.
    std::vector<std::pair<int, int>> pairs;
    for (const City& a : out.cities) {
        for (const City& b : out.cities) {
            if (a.id < b.id) {
                pairs.emplace_back(a.id, b.id);
            }
        }
    }
    const auto distance = [&](const std::pair<int, int>& pair) {
        return glm::length(Flat(FindCity(out, pair.first)->origin - FindCity(out, pair.second)->origin));
    };
    // Stable, so pairs at equal distance keep the order of the city list and the same input gives
    // the same highway.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    // Inserted only after sorting, because distance dereferences FindCity's result unchecked and
    // an authored id may not exist; the loop skips such a pair. The same two cities can also come
    // up again in their sorted place.
    pairs.insert(pairs.begin(), {data.highway[0], data.highway[1]});
    for (const auto& [from_id, to_id] : pairs) {
        const City* from = FindCity(out, from_id);
        const City* to = FindCity(out, to_id);
        if (from == nullptr || to == nullptr) {
            continue;
        }
        const Vector3 to_centre =
            to->origin + to->axis_x * (to->Extent().x * 0.5f) + to->axis_z * (to->Extent().y * 0.5f);
        // The first exit aims at the other city's centre, since its junction is not known yet; the
        // second then aims at the junction just chosen.
        const Exit start = ExitTowards(*from, grids[static_cast<std::size_t>(from_id)], plan, to_centre);
        const Vector3 start_point = plan.junctions[static_cast<std::size_t>(start.junction)].center;
        const Exit end = ExitTowards(*to, grids[static_cast<std::size_t>(to_id)], plan, start_point);
        const Vector3 end_point = plan.junctions[static_cast<std::size_t>(end.junction)].center;
        // Tries the straightest route first, then wider detours to alternating sides. The first
        // clear path ends the whole search, so at most one highway is built; if none is clear,
        // out.highway_from and out.highway_to are left as they were.
        for (float bulge : {0.0f, 150.0f, -150.0f, 300.0f, -300.0f, 500.0f, -500.0f, 800.0f, -800.0f}) {
            std::vector<Vector3> path = HighwayPath(start_point, start.normal, end_point, end.normal, bulge);
            if (!HighwayClear(path, track, index, out)) {
                continue;
            }
            StreetPlan::Street street;
            street.from = start.junction;
            street.to = end.junction;
            street.path = std::move(path);
            street.width = kHighwayWidth;
            street.highway = true;
            plan.streets.push_back(std::move(street));
            out.highway_from = from_id;
            out.highway_to = to_id;
            return;
        }
    }
}

void AddStationRoads(const TrackFootprint& track, const TrackIndex& index, const std::vector<CityGrid>& grids,
                     const CityDescription& out, StreetPlan& plan) {
    constexpr float kForecourt = 14.0f, kWidth = 8.0f;
    const float needed = kTrackClearanceHalfWidth + kWidth * 0.5f + 3.0f;
    for (const City& city : out.cities) {
        const auto station = std::find_if(track.stations.begin(), track.stations.end(),
                                          [&](const TrackFootprint::Station& s) { return s.city_id == city.id; });
        if (station == track.stations.end()) {
            continue;
        }
        const CityGrid& grid = grids[static_cast<std::size_t>(city.id)];
        int nearest = -1;
        float best = 1e30f;
        for (int i = 0; i <= city.blocks_x; ++i) {
            const int id = grid.junctions[i][0];
            const float d = glm::length(Flat(plan.junctions[static_cast<std::size_t>(id)].center - station->building));
            if (d < best) {
                best = d;
                nearest = id;
            }
        }
        const Vector3 start = plan.junctions[static_cast<std::size_t>(nearest)].center;
        const Vector3 towards = Flat(station->building - start);
        // The road stops 14 short of the building, so a distance below 26 would leave less than
        // the 12 that counts as a usable road.
        if (nearest < 0 || glm::length(towards) < kForecourt + 12.0f) {
            continue;
        }
        // Shorten the road until it keeps clear of every track; drop it when too little is left.
        Vector3 end = station->building - glm::normalize(towards) * kForecourt;
        end.y = start.y;
        // Samples the line from the junction onwards. If the junction itself is too close to a
        // track, no shortening helps and the road is dropped.
        auto clear = [&](const Vector3& to) {
            for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
                if (index.Distance(start + (to - start) * t, needed) < needed) {
                    return false;
                }
            }
            return true;
        };
        // Each round keeps 85 percent of the length. A road of 66 goes to 56.1, then about 47.7,
        // and after eleven cuts without success falls to about 11, where it is given up.
        while (glm::length(Flat(end - start)) > 12.0f && !clear(end)) {
            end = start + (end - start) * 0.85f;
        }
        if (glm::length(Flat(end - start)) <= 12.0f) {
            continue;
        }
        StreetPlan::Junction forecourt;
        forecourt.center = end;
        forecourt.city = city.id;
        forecourt.turnaround = true;
        const int end_id = static_cast<int>(plan.junctions.size());
        plan.junctions.push_back(forecourt);
        StreetPlan::Street road;
        road.from = nearest;
        road.to = end_id;
        road.path = {start, end};
        road.width = kWidth;
        road.low_speed = true;
        plan.streets.push_back(road);
    }
}

void AddLevelCrossing(const TrackFootprint& track, const CityData& data, const std::vector<CityGrid>& grids,
                      CityDescription& out, StreetPlan& plan) {
    const City* city = FindCity(out, data.level_crossing_city);
    if (city == nullptr) {
        return;
    }
    const CityGrid& grid = grids[static_cast<std::size_t>(city->id)];
    // A far-edge junction the highway does not use, nearest the middle.
    int junction = -1;
    // Searches outwards from the middle, trying the higher index first. With blocks_x = 5 the
    // order is 2, 3, 1, 4, 0, 5; the run to blocks_x steps reaches both corners, and indices off
    // the edge are skipped.
    for (int step = 0; step <= city->blocks_x && junction < 0; ++step) {
        for (int sign : {1, -1}) {
            const int i = city->blocks_x / 2 + sign * step;
            if (i < 0 || i > city->blocks_x) {
                continue;
            }
            const int candidate = grid.junctions[i][city->blocks_z];
            if (!JunctionHasHighway(plan, candidate)) {
                junction = candidate;
                break;
            }
        }
    }
    if (junction < 0) {
        return;
    }
    const Vector3 base = plan.junctions[static_cast<std::size_t>(junction)].center;
    const Vector3 along = city->axis_z;   // the spur, away from the city
    const Vector3 line = city->axis_x;    // the scenic line
    const Vector3 right = RightOf(along); // of the outbound lane
    const float g = city->ground_height;
    const float lane = kSpurWidth * 0.25f;

    StreetPlan::Junction end;
    end.center = base + along * kSpurLength;
    end.city = city->id;
    end.turnaround = true;
    const int end_id = static_cast<int>(plan.junctions.size());
    plan.junctions.push_back(end);
    StreetPlan::Street spur;
    spur.from = junction;
    spur.to = end_id;
    // The road climbs onto the rails' level over the crossing and back down.
    const float deck = g + kRailTopAboveGround - 0.05f;
    auto along_spur = [&](float distance, float height) {
        Vector3 p = base + along * distance;
        p.y = height;
        return p;
    };
    // Measured from the junction, the road is level to 31, climbs to the deck at 48, stays flat
    // under the rails to 62 and is down again at 79. The stops, barriers and markers below are
    // placed around the same centre at 55, so they move with kScenicLineGap.
    spur.path = {base,
                 along_spur(kScenicLineGap - 24.0f, g),
                 along_spur(kScenicLineGap - 7.0f, deck),
                 along_spur(kScenicLineGap + 7.0f, deck),
                 along_spur(kScenicLineGap + 24.0f, g),
                 end.center};
    spur.width = kSpurWidth;
    spur.low_speed = true;
    plan.streets.push_back(spur);

    LevelCrossing crossing;
    crossing.center = base + along * kScenicLineGap;
    crossing.center.y = g;
    // Here `at` is the middle of the box's underside, so callers pass ground points: a box 3 high
    // gets its centre 1.5 above them.
    auto volume = [&](const Vector3& at, const Vector3& size, const Vector3& facing) {
        BoxVolume box;
        box.center = at + Vector3(0.0f, size.y * 0.5f, 0.0f);
        box.size = size;
        box.yaw_degrees = YawOf(facing);
        return box;
    };
    const Vector3 lane_box(kLaneWidth, 3.0f, 4.0f);
    crossing.stop0 = volume(crossing.center - along * 10.0f + right * lane, lane_box, along);
    // The mirror image of stop0: both the distance and the lane offset change sign, because
    // oncoming traffic arrives from the far side in the opposite lane.
    crossing.stop1 = volume(crossing.center + along * 10.0f - right * lane, lane_box, -along);
    // Past the crossing by more than the train's length: the road opens once the tail has cleared it, and the
    // train vanishes when the tail leaves this volume.
    crossing.trigger = volume(crossing.center + line * 75.0f, Vector3(6.0f, 5.0f, 6.0f), line);
    // Lies 20 out from the junction, ahead of the ramp and of stop0, and is wider than the road so
    // that it spans both lanes.
    crossing.start_volume = volume(crossing.center - along * 35.0f, Vector3(kSpurWidth + 2.0f, 6.0f, 10.0f), along);
    // The player's train arriving at the city's station starts it too, so the passage is seen from the platform.
    for (const TrackFootprint::Station& station : track.stations) {
        if (station.city_id == city->id) {
            Vector3 platform = station.position;
            platform.y -= kRailTopAboveGround;
            crossing.station_start_volume = volume(platform, Vector3(14.0f, 6.0f, 60.0f), station.forward);
        }
    }
    const float rail_top = g + kRailTopAboveGround;
    // The run begins and ends 20 inside the scenic track, from -240 to 240, so it passes the
    // trigger at 75 well before its target.
    crossing.train_start = crossing.center - line * (kScenicLineHalfLength - 20.0f);
    crossing.train_target = crossing.center + line * (kScenicLineHalfLength - 20.0f);
    crossing.train_start.y = rail_top;
    crossing.train_target.y = rail_top;
    crossing.halo0 = crossing.center - along * 7.0f + right * (kSpurWidth * 0.5f + 1.5f) + Vector3(0.0f, 3.2f, 0.0f);
    crossing.halo1 = crossing.center + along * 7.0f - right * (kSpurWidth * 0.5f + 1.5f) + Vector3(0.0f, 3.2f, 0.0f);
    // Gives 27 points from -260 to 260 with both ends included; the extra 0.1 protects the last
    // one from rounding if the step is changed.
    for (float t = -kScenicLineHalfLength; t <= kScenicLineHalfLength + 0.1f; t += 20.0f) {
        Vector3 p = crossing.center + line * t;
        p.y = rail_top;
        crossing.scenic_track.push_back(p);
    }

    // A lifting barrier on each approach, pivoting at the kerb with its boom over the lane.
    for (float side : {1.0f, -1.0f}) {
        RoadBarrier boom;
        boom.position = crossing.center - along * (7.0f * side) + right * (side * (kSpurWidth * 0.5f + 0.6f));
        boom.yaw_degrees = YawOf(-right * side);
        boom.is_gate = false;
        // The pivot stands 4.6 from the road's centre line and the boom is 4.4 long, so it ends
        // 0.2 short of the centre and leaves the opposite lane open.
        boom.length = kSpurWidth * 0.5f + 0.4f;
        boom.volume = volume(crossing.center - along * (7.0f * side) + right * (side * lane), lane_box, along * side);
        // Taken before the push, so it is the index the boom is about to get. Barriers may be
        // appended later, but reordering or removing them would break these references.
        crossing.barriers.push_back(static_cast<int>(out.barriers.size()));
        out.barriers.push_back(boom);
    }
    out.markers.push_back({"caleferata_go", volume(crossing.center + along * 12.0f + right * lane, lane_box, along)});
    out.markers.push_back({"caleferata_go", volume(crossing.center - along * 12.0f - right * lane, lane_box, -along)});
    // At 30 from the junction, just before the ramp starts at 31.
    out.markers.push_back({"low_speed", volume(crossing.center - along * 25.0f + right * lane, lane_box, along)});
    // The crossing is moved from here, so the gate below is placed from base and must not read it.
    out.level_crossings.push_back(std::move(crossing));

    // The yard gate at the spur's end: bikes open it from its volume.
    RoadBarrier gate;
    gate.position = base + along * (kSpurLength - 14.0f) + right * (kSpurWidth * 0.5f + 0.5f);
    gate.position.y = g;
    gate.yaw_degrees = YawOf(-right);
    gate.is_gate = true;
    // At 9 long from a pivot 4.5 off the centre line, it closes both lanes, unlike the booms. It
    // is not listed in the crossing's barriers.
    gate.length = kSpurWidth + 1.0f;
    gate.volume = volume(base + along * (kSpurLength - 18.0f), Vector3(kSpurWidth, 3.0f, 4.0f), along);
    out.barriers.push_back(gate);
}

} // namespace rh::city_gen
