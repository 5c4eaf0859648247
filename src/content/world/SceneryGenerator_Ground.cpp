/*
 * Models the land around the tracks: its height at a spot and the kind of land there. The
 * constructor turns tunnels into ridges and bridges into river cuts, then stamps a coarse lattice
 * with track and road distances, reference ground level and land kind. Height blends the lattice
 * points round a spot into natural relief and lays ridges, roads, cities, track beds, tunnel rock
 * and river valleys over it in that order, so a later layer can override an earlier one. Lattice
 * distances are approximate and serve as cheap gates; exact polyline distances shape the ground
 * near a line.
 */
#include "content/world/SceneryGenerator_Parts.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace rh::scenery_gen {

namespace {

using city_gen::Flat;

// Has no slope at either edge, so the layers blended with it join without a crease: a quarter of
// the way gives 0.156, halfway 0.5. The edges must differ.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Unsigned arithmetic wraps, so negative lattice indices hash as well as positive ones. The low 24
// bits fit a float exactly and are scaled to -1..1.
float Hash2(int x, int z, std::uint32_t seed) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(z) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

// Floor, unlike a cast, keeps the cells even across zero: -0.25 falls in cell -1 with a fraction
// of 0.75. Neighbouring cells hash the same shared corners, which makes the noise continuous.
float ValueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = SmoothStep(0.0f, 1.0f, x - fx), tz = SmoothStep(0.0f, 1.0f, z - fz);
    const float a = Hash2(ix, iz, seed), b = Hash2(ix + 1, iz, seed);
    const float c = Hash2(ix, iz + 1, seed), d = Hash2(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float Fbm(float x, float z, std::uint32_t seed) {
    return ValueNoise(x, z, seed) * 0.6f + ValueNoise(x * 2.03f, z * 2.03f, seed + 1) * 0.28f +
           ValueNoise(x * 4.1f, z * 4.1f, seed + 2) * 0.12f;
}

// Sharp crests for the snow mountains.
float Ridged(float x, float z, std::uint32_t seed) {
    // The crest lies where the noise crosses zero, since 1 - abs turns that crossing into a sharp
    // peak; the result runs from 0 to 1.
    return (1.0f - std::abs(ValueNoise(x, z, seed))) * 0.65f +
           (1.0f - std::abs(ValueNoise(x * 2.1f, z * 2.1f, seed + 3))) * 0.35f;
}

float SegmentDistance(float x, float z, const Vector3& a, const Vector3& b) {
    const Vector2 pa(x - a.x, z - a.z);
    const Vector2 ba(b.x - a.x, b.z - a.z);
    const float length2 = glm::dot(ba, ba);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(pa, ba) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * t);
}

/// Distance to a polyline, the line's height at the nearest spot, and whether that spot lies strictly between
/// its ends (not off either end).
float PolylineDistance(float x, float z, const std::vector<Vector3>& points, float* height, bool* inside) {
    // With fewer than two points the result stays 1e30 and the two outputs are left untouched, so
    // callers set them beforehand.
    float best = 1e30f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector3& a = points[i - 1];
        const Vector3& b = points[i];
        const Vector2 pa(x - a.x, z - a.z);
        const Vector2 ba(b.x - a.x, b.z - a.z);
        const float length2 = glm::dot(ba, ba);
        // The unclamped position tells a spot beyond an end from one beside the line. On a single
        // 10 m segment, a spot 2 m before the start gives raw = -0.2, which clamps to 0 and clears
        // inside.
        const float raw = length2 > 0.0f ? glm::dot(pa, ba) / length2 : 0.0f;
        const float t = std::clamp(raw, 0.0f, 1.0f);
        const float d = glm::length(pa - ba * t);
        if (d < best) {
            best = d;
            *height = a.y + (b.y - a.y) * t;
            *inside = !(i == 1 && raw <= 0.0f) && !(i + 1 == points.size() && raw >= 1.0f);
        }
    }
    return best;
}

float PolylineDistance(float x, float z, const std::vector<Vector3>& points) {
    float best = 1e30f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        best = std::min(best, SegmentDistance(x, z, points[i - 1], points[i]));
    }
    return best;
}

// Identifies a point by its plan position in tenths of a metre, so 12.34 becomes 123. The mask
// stops the sign bits of a negative z from running over x in the upper half.
std::int64_t PositionKey(const Vector3& p) {
    const auto qx = static_cast<std::int64_t>(std::llround(p.x * 10.0));
    const auto qz = static_cast<std::int64_t>(std::llround(p.z * 10.0));
    return (qx << 32) ^ (qz & 0xFFFFFFFF);
}

SceneryKind KindOfStretch(TrackFootprint::StretchKind kind) {
    switch (kind) {
    case TrackFootprint::StretchKind::Desert:
        return SceneryKind::Desert;
    case TrackFootprint::StretchKind::Snow:
        return SceneryKind::Snow;
    case TrackFootprint::StretchKind::Tunnel:
        return SceneryKind::Mountain;
    case TrackFootprint::StretchKind::Bridge:
        break;
    }
    return SceneryKind::Open;
}

TrackFootprint WithScenicLines(const TrackFootprint& track, const CityDescription& cities) {
    TrackFootprint all = track;
    for (const LevelCrossing& crossing : cities.level_crossings) {
        all.tracks.push_back({crossing.scenic_track});
    }
    return all;
}

TrackFootprint ScenicLinesOf(const CityDescription& cities) {
    TrackFootprint lines;
    for (const LevelCrossing& crossing : cities.level_crossings) {
        lines.tracks.push_back({crossing.scenic_track});
    }
    return lines;
}

// The tracks that lie on the ground: tunnels and bridges leave it alone.
TrackFootprint BedOf(const TrackFootprint& track) {
    // Cuts each track where it meets a bridge or tunnel point: with points 4 to 6 of 0 to 9
    // lifted, the bed is 0 to 3 and 7 to 9. Runs of one point are dropped, since they make no
    // segment.
    std::unordered_map<std::int64_t, bool> lifted;
    for (const TrackFootprint::Stretch& stretch : track.stretches) {
        if (stretch.kind == TrackFootprint::StretchKind::Bridge ||
            stretch.kind == TrackFootprint::StretchKind::Tunnel) {
            for (const Vector3& p : stretch.points) {
                lifted[PositionKey(p)] = true;
            }
        }
    }
    TrackFootprint bed;
    for (const TrackFootprint::Track& line : track.tracks) {
        TrackFootprint::Track run;
        for (const Vector3& p : line.points) {
            if (lifted.contains(PositionKey(p))) {
                if (run.points.size() > 1) {
                    bed.tracks.push_back(run);
                }
                run.points.clear();
                continue;
            }
            run.points.push_back(p);
        }
        if (run.points.size() > 1) {
            bed.tracks.push_back(run);
        }
    }
    return bed;
}

TrackFootprint RoadsOf(const CityDescription& cities) {
    TrackFootprint roads;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        roads.tracks.push_back({ribbon.path});
    }
    return roads;
}

} // namespace

// Scenic lines go into tracks_ but are kept apart from bed_, because Height lets roads override a
// scenic line's bed and not a railway's.
GroundModel::GroundModel(const TrackFootprint& track, const CityDescription& cities, const CityData& data)
    : tracks_(WithScenicLines(track, cities)), bed_(BedOf(track)), scenic_(ScenicLinesOf(cities)),
      roads_(RoadsOf(cities)), cities_(cities.cities), keep_clear_(track.keep_clear), seed_(data.seed) {
    // Where stretches share a point, the last one listed sets its kind.
    std::unordered_map<std::int64_t, SceneryKind> kinds;
    for (const TrackFootprint::Stretch& stretch : track.stretches) {
        for (const Vector3& p : stretch.points) {
            kinds[PositionKey(p)] = KindOfStretch(stretch.kind);
        }
        if (stretch.kind == TrackFootprint::StretchKind::Tunnel && stretch.points.size() > 1) {
            Ridge ridge;
            ridge.points = stretch.points;
            ridge.low = Vector2(1e30f);
            ridge.high = Vector2(-1e30f);
            for (const Vector3& p : stretch.points) {
                ridge.low = glm::min(ridge.low, Vector2(p.x, p.z));
                ridge.high = glm::max(ridge.high, Vector2(p.x, p.z));
            }
            ridges_.push_back(std::move(ridge));
        }
        if (stretch.kind == TrackFootprint::StretchKind::Bridge && stretch.points.size() > 1) {
            const Vector3 first = stretch.points.front();
            const Vector3 last = stretch.points.back();
            const Vector3 middle = stretch.points[stretch.points.size() / 2];
            const Vector3 across = city_gen::RightOf(glm::normalize(Flat(last - first)));
            const float span = glm::length(Flat(last - first));
            RiverCut cut;
            // The bank lies the given clearance below the middle of the bridge, or 8 m below when
            // the clearance is 1 or less: a middle at 20 with clearance 0 puts it at 12.
            cut.bank = middle.y - (stretch.clearance > 1.0f ? stretch.clearance : 8.0f);
            // Half the span less 8 m, but at least 25. A span of 100 m gives a valley reaching 42
            // m from the river's centreline and a channel half-width of 42 * 0.45 = 18.9.
            cut.valley = std::max(25.0f, span * 0.5f - 8.0f);
            cut.half_width = std::clamp(cut.valley * 0.45f, 6.0f, 30.0f);
            River river;
            river.width = cut.half_width * 2.0f;
            for (float s = -500.0f; s <= 500.0f; s += 25.0f) {
                Vector3 p = middle + across * s;
                p.y = cut.bank - 0.7f;
                river.path.push_back(p);
                cut.points.push_back(p);
            }
            cut.low = Vector2(1e30f);
            cut.high = Vector2(-1e30f);
            for (const Vector3& p : cut.points) {
                // Widened by the valley's reach, so Height's box test does not drop a spot the
                // valley still shapes.
                cut.low = glm::min(cut.low, Vector2(p.x, p.z) - Vector2(cut.valley));
                cut.high = glm::max(cut.high, Vector2(p.x, p.z) + Vector2(cut.valley));
            }
            cuts_.push_back(std::move(cut));
            rivers_.push_back(std::move(river));
        }
    }

    // The lattice covers everything within reach of a track or a road.
    Vector2 low(1e30f), high(-1e30f);
    std::vector<Vector3> road_points;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        for (std::size_t i = 0; i < ribbon.path.size(); ++i) {
            const Vector3 a = ribbon.path[i];
            const Vector3 b = i + 1 < ribbon.path.size() ? ribbon.path[i + 1] : a;
            // MarkLattice measures to points, not segments, so long segments are filled in: 70 m
            // gives 3 steps of about 23 m. The last point pairs with itself and is added once.
            const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 20.0f));
            for (int s = 0; s < steps; ++s) {
                road_points.push_back(a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)));
            }
        }
    }
    auto grow = [&](const Vector3& p) {
        low = glm::min(low, Vector2(p.x, p.z));
        high = glm::max(high, Vector2(p.x, p.z));
    };
    for (const TrackFootprint::Track& line : track.tracks) {
        std::for_each(line.points.begin(), line.points.end(), grow);
    }
    std::for_each(road_points.begin(), road_points.end(), grow);
    if (low.x > high.x) {
        return;
    }
    const float margin = kTerrainReach + kTileSize;
    // The origin is an index counted in lattice cells and rounded down to a tile border, so the
    // lattice starts level with the tiles.
    x0_ = static_cast<int>(std::floor((low.x - margin) / kTileSize)) * static_cast<int>(kTileSize / kLatticeCell);
    z0_ = static_cast<int>(std::floor((low.y - margin) / kTileSize)) * static_cast<int>(kTileSize / kLatticeCell);
    columns_ = static_cast<int>(std::ceil((high.x + margin) / kLatticeCell)) - x0_ + 1;
    rows_ = static_cast<int>(std::ceil((high.y + margin) / kLatticeCell)) - z0_ + 1;
    lattice_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), LatticePoint{});

    for (const TrackFootprint::Track& line : WithScenicLines(track, cities).tracks) {
        // Every third point serves for the coarse distances; Height measures again to the lines
        // themselves near a bed. A point outside the stretches is open land.
        for (std::size_t i = 0; i < line.points.size(); i += 3) {
            const Vector3& p = line.points[i];
            const auto kind = kinds.find(PositionKey(p));
            const SceneryKind k = kind != kinds.end() ? kind->second : SceneryKind::Open;
            MarkLattice({p}, kTerrainReach + kTileSize * 1.5f, false, static_cast<std::uint8_t>(k),
                        kRailTopAboveGround);
        }
    }
    MarkLattice(road_points, 300.0f + kTileSize * 1.5f, true, 0, 0.0f);
}

void GroundModel::MarkLattice(const std::vector<Vector3>& points, float reach, bool road, std::uint8_t kind,
                              float ground_drop) {
    const int span = static_cast<int>(std::ceil(reach / kLatticeCell));
    for (const Vector3& p : points) {
        const int cx = static_cast<int>(std::floor(p.x / kLatticeCell)) - x0_;
        const int cz = static_cast<int>(std::floor(p.z / kLatticeCell)) - z0_;
        for (int z = std::max(0, cz - span); z <= std::min(rows_ - 1, cz + span + 1); ++z) {
            for (int x = std::max(0, cx - span); x <= std::min(columns_ - 1, cx + span + 1); ++x) {
                const float wx = static_cast<float>(x + x0_) * kLatticeCell;
                const float wz = static_cast<float>(z + z0_) * kLatticeCell;
                const float d = std::hypot(wx - p.x, wz - p.z);
                LatticePoint& point = lattice_[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) +
                                               static_cast<std::size_t>(x)];
                if (road) {
                    // Far from every track the road is the ground's reference.
                    if (point.track_distance > 1e8f && d < point.road_distance) {
                        point.ground = p.y;
                    }
                    point.road_distance = std::min(point.road_distance, d);
                } else if (d < point.track_distance) {
                    // The three fields change together, so level and kind come from the same
                    // nearest track point.
                    point.track_distance = d;
                    point.ground = p.y - ground_drop;
                    point.kind = kind;
                }
            }
        }
    }
}

// Takes indices counted from the world's origin and clamps them, so spots beyond the lattice read
// its border. The lattice must not be empty, which callers test first.
const GroundModel::LatticePoint* GroundModel::At(int column, int row) const {
    column = std::clamp(column - x0_, 0, columns_ - 1);
    row = std::clamp(row - z0_, 0, rows_ - 1);
    return &lattice_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                     static_cast<std::size_t>(column)];
}

float GroundModel::Natural(float x, float z, float track_distance, const float kind_weights[5], float ground) const {
    // Relief is off within 35 m of a track and full from 420 m, so the land near the rails follows
    // their level; at 227.5 m half of it shows.
    const float gain = SmoothStep(35.0f, 420.0f, track_distance);
    // The seed offsets are 10 apart so that the octaves of one layer, which use up to seed + 3, do
    // not repeat another's pattern.
    const float open = 10.0f * Fbm(x / 380.0f, z / 380.0f, seed_);
    const float desert = 4.5f * Fbm(x / 160.0f, z / 160.0f, seed_ + 10) + 2.0f;
    const float snow = 80.0f * Ridged(x / 520.0f, z / 520.0f, seed_ + 20) + 12.0f;
    const float mountain = 45.0f * Fbm(x / 300.0f, z / 300.0f, seed_ + 30) + 18.0f;
    const float detail = 1.2f * Fbm(x / 60.0f, z / 60.0f, seed_ + 40);
    const float relief = kind_weights[static_cast<int>(SceneryKind::Open)] * open +
                         kind_weights[static_cast<int>(SceneryKind::Desert)] * desert +
                         kind_weights[static_cast<int>(SceneryKind::Snow)] * snow +
                         kind_weights[static_cast<int>(SceneryKind::Mountain)] * mountain;
    return ground + gain * (relief + detail);
}

float GroundModel::Height(float x, float z) const {
    if (lattice_.empty()) {
        return 0.0f;
    }
    const float fx = x / kLatticeCell, fz = z / kLatticeCell;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const LatticePoint* corners[4] = {At(ix, iz), At(ix + 1, iz), At(ix, iz + 1), At(ix + 1, iz + 1)};
    const float weights[4] = {(1 - tx) * (1 - tz), tx * (1 - tz), (1 - tx) * tz, tx * tz};
    float ground = 0.0f, track_distance = 0.0f, road_distance = 0.0f, nearest = 1e30f, nearest_road = 1e30f;
    float kind_weights[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        ground += corners[i]->ground * weights[i];
        // The cap keeps the huge distance of a corner no track has reached from swamping the
        // blend; nearest stays uncapped for the gates below.
        track_distance += std::min(corners[i]->track_distance, 2000.0f) * weights[i];
        road_distance += std::min(corners[i]->road_distance, 2000.0f) * weights[i];
        nearest = std::min(nearest, corners[i]->track_distance);
        nearest_road = std::min(nearest_road, corners[i]->road_distance);
        // Weighting the kinds by corner fades one land into the next across a cell instead of
        // leaving a step.
        kind_weights[corners[i]->kind] += weights[i];
    }
    float h = Natural(x, z, track_distance, kind_weights, ground);

    // Mountains over the tunnels: a ridge along each, high enough that the portals open into rock.
    constexpr float kRidgeReach = 230.0f;
    for (const Ridge& ridge : ridges_) {
        if (x < ridge.low.x - kRidgeReach || x > ridge.high.x + kRidgeReach || z < ridge.low.y - kRidgeReach ||
            z > ridge.high.y + kRidgeReach) {
            continue;
        }
        const float r = PolylineDistance(x, z, ridge.points);
        // Adds 48 m over the tunnel, 24 m at a distance of 115 m and nothing at 230 m.
        h += 48.0f * (1.0f - SmoothStep(0.0f, kRidgeReach, r));
    }

    constexpr float kRoadFlat = 9.0f, kRoadReach = 36.0f;
    float road_weight = 0.0f;
    if (nearest_road < kRoadReach + 50.0f) {
        float surface = 0.0f;
        const float d = roads_.Distance(Vector3(x, 0.0f, z), kRoadReach, &surface);
        if (d < kRoadReach) {
            road_weight = 1.0f - SmoothStep(kRoadFlat, kRoadReach, d);
            // Moves h towards the road, kept 0.06 below its surface so that the ground does not
            // cover it. The weight is kept for the scenic beds further down.
            h += (surface - 0.06f - h) * road_weight;
        }
    }
    for (const City& city : cities_) {
        const Vector3 local = Flat(Vector3(x, 0.0f, z) - city.origin);
        const float u = glm::dot(local, city.axis_x), v = glm::dot(local, city.axis_z);
        const Vector2 extent = city.Extent();
        // Distance outside the city's rectangle, 0 within. With a width of 400 and v in range, u =
        // 430 gives du = 30 and dv = 0, and the city's ground level then has a weight of about
        // 0.68.
        const float du = std::max({0.0f, -u, u - extent.x}), dv = std::max({0.0f, -v, v - extent.y});
        const float outside = std::hypot(du, dv);
        if (outside < 60.0f) {
            h += (city.ground_height - 0.06f - h) * (1.0f - SmoothStep(12.0f, 60.0f, outside));
        }
    }
    // The track bed last: level under the ballast whatever the roads and cities around want, with embankments or
    // cuttings out to 42 m.
    constexpr float kBedFlat = 6.5f, kBedReach = 42.0f;
    // Starts beyond reach, so with no bed near the river step at the end still runs.
    float bed_distance = kBedReach + 1.0f;
    if (nearest < kBedReach + 50.0f) {
        float rail_top = 0.0f;
        bed_distance = bed_.Distance(Vector3(x, 0.0f, z), kBedReach, &rail_top);
        if (bed_distance < kBedReach) {
            const float target = rail_top - kRailTopAboveGround - 0.25f;
            h += (target - h) * (1.0f - SmoothStep(kBedFlat, kBedReach, bed_distance));
        }
        float scenic_top = 0.0f;
        const float scenic = scenic_.Distance(Vector3(x, 0.0f, z), kBedReach, &scenic_top);
        if (scenic < kBedReach) {
            const float target = scenic_top - kRailTopAboveGround - 0.25f;
            // At the road's centre road_weight is 1 and the scenic bed has no effect, so a level
            // crossing keeps the road's surface.
            h += (target - h) * (1.0f - SmoothStep(kBedFlat, kBedReach, scenic)) * (1.0f - road_weight);
        }
    }
    // Over a tunnel's tube the rock stays whatever the beds nearby want: a face rises at each portal. The
    // approach's cutting runs a little way in first: the ground's cells are coarser than the portal is deep, and a
    // face rising right at the mouth would slope across the opening.
    constexpr float kMouthDepth = 12.0f, kMouthHalfWidth = 7.0f;
    for (const Ridge& ridge : ridges_) {
        if (x < ridge.low.x - 20.0f || x > ridge.high.x + 20.0f || z < ridge.low.y - 20.0f ||
            z > ridge.high.y + 20.0f) {
            continue;
        }
        float rail_top = 0.0f;
        bool inside = false;
        const float r = PolylineDistance(x, z, ridge.points, &rail_top, &inside);
        // Past either end the approach keeps its cutting, so the rock begins at the portal.
        if (!inside || r >= 20.0f) {
            continue;
        }
        const Vector2 here(x, z);
        const float from_mouth = std::min(glm::length(here - Vector2(ridge.points.front().x, ridge.points.front().z)),
                                          glm::length(here - Vector2(ridge.points.back().x, ridge.points.back().z)));
        if (from_mouth < kMouthDepth && r < kMouthHalfWidth) {
            h = std::min(h, rail_top - kRailTopAboveGround - 0.25f);
        } else {
            // The rock stands at least 9 m above the rail top out to 6 m, then drops 1 m per
            // metre, reaching rail-top level at 15 m; max leaves a higher ridge as it is.
            h = std::max(h, rail_top + 9.0f - std::max(0.0f, r - 6.0f));
        }
    }
    // River valleys under the bridges; a track bed close by keeps its embankment.
    if (bed_distance > 10.0f) {
        // BedOf leaves bridges out, so their own rails do not hold the ground up here.
        for (const RiverCut& cut : cuts_) {
            if (x < cut.low.x || x > cut.high.x || z < cut.low.y || z > cut.high.y) {
                continue;
            }
            const float d = PolylineDistance(x, z, cut.points);
            if (d >= cut.valley) {
                continue;
            }
            h += (cut.bank - h) * (1.0f - SmoothStep(cut.half_width + 3.0f, cut.valley, d));
            const float channel = cut.half_width + 3.0f;
            if (d < channel) {
                // The river bed is a parabola, 2.6 m below the bank at the centre and level with
                // it at the channel's edge. The water lies 0.7 below the bank, so it is 1.9 m deep
                // at the centre.
                h = std::min(h, cut.bank - 2.6f * (1.0f - (d / channel) * (d / channel)));
            }
        }
    }
    return h;
}

SceneryKind GroundModel::KindAt(float x, float z) const {
    if (InsideCity(Vector3(x, 0.0f, z), 0.0f)) {
        return SceneryKind::City;
    }
    return LandKindAt(x, z);
}

SceneryKind GroundModel::LandKindAt(float x, float z) const {
    if (lattice_.empty()) {
        return SceneryKind::Open;
    }
    const int ix = static_cast<int>(std::lround(x / kLatticeCell));
    const int iz = static_cast<int>(std::lround(z / kLatticeCell));
    return static_cast<SceneryKind>(At(ix, iz)->kind);
}

// Reads the nearest lattice point without interpolation, so the answer is approximate. An empty
// lattice gives 1e9, which GrowTile's tests take as out of reach.
float GroundModel::FarTrackDistance(float x, float z) const {
    if (lattice_.empty()) {
        return 1e9f;
    }
    return At(static_cast<int>(std::lround(x / kLatticeCell)), static_cast<int>(std::lround(z / kLatticeCell)))
        ->track_distance;
}

float GroundModel::FarRoadDistance(float x, float z) const {
    if (lattice_.empty()) {
        return 1e9f;
    }
    return At(static_cast<int>(std::lround(x / kLatticeCell)), static_cast<int>(std::lround(z / kLatticeCell)))
        ->road_distance;
}

float GroundModel::RiverDistance(const Vector3& p, float radius) const {
    // The start value makes the answer exceed the radius when no river is near. The distance runs
    // to the channel's edge and is negative inside it: 10 m from the centreline with a half-width
    // of 18.9 gives -8.9.
    float best = radius + 1.0f;
    for (const RiverCut& cut : cuts_) {
        best = std::min(best, PolylineDistance(p.x, p.z, cut.points) - cut.half_width);
    }
    return best;
}

bool GroundModel::InKeptPlace(const Vector3& p) const {
    return std::any_of(keep_clear_.begin(), keep_clear_.end(), [&](const TrackFootprint::KeepClear& place) {
        return std::hypot(place.position.x - p.x, place.position.z - p.z) < place.radius;
    });
}

bool GroundModel::InsideCity(const Vector3& p, float margin) const {
    for (const City& city : cities_) {
        // Measured along the city's own axes from its origin, so a turned city works too; a
        // positive margin widens the rectangle on all four sides.
        const Vector3 local = Flat(p - city.origin);
        const float u = glm::dot(local, city.axis_x), v = glm::dot(local, city.axis_z);
        const Vector2 extent = city.Extent();
        if (u > -margin && v > -margin && u < extent.x + margin && v < extent.y + margin) {
            return true;
        }
    }
    return false;
}

} // namespace rh::scenery_gen
