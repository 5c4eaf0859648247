/*
 * Runs the whole city layout as one fixed sequence and supplies the ground-distance helpers its
 * clearance checks use. The track centrelines go into a grid of squares once, and later steps ask
 * that index how near a point is to the railway. City placement comes first and yields the grids,
 * which the road steps take together with the shared street plan and the growing result. The plan
 * is then turned into lanes with a list of arms per junction, from which the road controls are
 * placed. Removing crowded buildings comes last, because it reads the ribbons and level crossings
 * gathered in the result.
 */
#include "content/world/CityGenerator.h"

#include "content/world/CityGenerator_Parts.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace city_gen {

namespace {

// Puts x in the upper 32 bits and z in the lower 32. Going through uint32 keeps the sign bits of a
// negative z out of the x half: x = 1, z = -1 gives 0x00000001FFFFFFFF.
std::int64_t CellKey(int x, int z) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(z));
}

// Rounds down instead of towards zero, so -0.5 cells lands in square -1; a bare cast would merge
// the squares on both sides of zero.
int CellOf(float coordinate, float cell) {
    return static_cast<int>(std::floor(coordinate / cell));
}

// Ignores height. Clamping t keeps the nearest point on the segment, and a zero-length segment
// falls back to the distance to a.
float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector2 pa(p.x - a.x, p.z - a.z);
    const Vector2 ba(b.x - a.x, b.z - a.z);
    const float length2 = glm::dot(ba, ba);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(pa, ba) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * t);
}

// Distance from a footprint rectangle (centre, half sizes along its own axes) to a polyline, on the ground.
float BoxToPolyline(const Building& building, const std::vector<Vector3>& path) {
    // The rectangle counts as the circle around it, so yaw does not matter: a 6 by 8 footprint has
    // radius 5, and a path 12 from its centre gives 7. The result is negative when the path enters
    // the circle.
    const float radius = 0.5f * glm::length(building.size);
    // A path with fewer than two points leaves this value, which reads as very far away.
    float best = 1e30f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        best = std::min(best, SegmentDistance(building.position, path[i - 1], path[i]) - radius);
    }
    return best;
}

} // namespace

TrackIndex::TrackIndex(const TrackFootprint& track) {
    for (const TrackFootprint::Track& line : track.tracks) {
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            const Vector3 a = line.points[i];
            // A line of one point is stored as a zero-length segment, so it still counts as an
            // obstacle.
            const Vector3 b = i + 1 < line.points.size() ? line.points[i + 1] : a;
            if (i + 1 == line.points.size() && line.points.size() > 1) {
                break;
            }
            // A segment joins every square its box touches.
            const int x0 = CellOf(std::min(a.x, b.x), kCell), x1 = CellOf(std::max(a.x, b.x), kCell);
            const int z0 = CellOf(std::min(a.z, b.z), kCell), z1 = CellOf(std::max(a.z, b.z), kCell);
            for (int x = x0; x <= x1; ++x) {
                for (int z = z0; z <= z1; ++z) {
                    // A long segment is stored in several squares, so a query may test it twice;
                    // that cannot change the minimum.
                    cells_[CellKey(x, z)].push_back({a, b});
                }
            }
        }
    }
}

// Returns the ground distance to the nearest segment, or radius + 1 when none is found, so callers
// can compare with a limit no larger than the radius. The height, interpolated along the segment,
// is written only on a hit; a caller's preset value survives a miss.
float TrackIndex::Distance(const Vector3& point, float radius, float* height) const {
    float best2 = (radius + 1.0f) * (radius + 1.0f);
    bool found = false;
    const int x0 = CellOf(point.x - radius, kCell), x1 = CellOf(point.x + radius, kCell);
    const int z0 = CellOf(point.z - radius, kCell), z1 = CellOf(point.z + radius, kCell);
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            const auto cell = cells_.find(CellKey(x, z));
            if (cell == cells_.end()) {
                continue;
            }
            for (const Segment& s : cell->second) {
                const float ex = s.b.x - s.a.x, ez = s.b.z - s.a.z;
                const float px = point.x - s.a.x, pz = point.z - s.a.z;
                const float length2 = ex * ex + ez * ez;
                const float t = length2 > 0.0f ? std::clamp((px * ex + pz * ez) / length2, 0.0f, 1.0f) : 0.0f;
                const float dx = px - ex * t, dz = pz - ez * t;
                const float d2 = dx * dx + dz * dz;
                if (d2 < best2) {
                    best2 = d2;
                    found = true;
                    if (height != nullptr) {
                        *height = s.a.y + (s.b.y - s.a.y) * t;
                    }
                }
            }
        }
    }
    return found ? std::sqrt(best2) : radius + 1.0f;
}

// Zero degrees faces +z and 90 faces +x, hence x as the first argument.
float YawOf(const Vector3& direction) {
    return std::atan2(direction.x, direction.z) * Mathf::kRad2Deg;
}

namespace {

// Extra buildings grow where there is room: the outskirts must keep clear of every road and track.
void DropCrowdedBuildings(const TrackFootprint& track, const TrackIndex& index, CityDescription& out) {
    // These pointers stay valid because only the buildings are erased below, not the ribbons or
    // crossings.
    std::vector<const std::vector<Vector3>*> obstacles;
    for (const RoadRibbon& ribbon : out.ribbons) {
        obstacles.push_back(&ribbon.path);
    }
    for (const LevelCrossing& crossing : out.level_crossings) {
        obstacles.push_back(&crossing.scenic_track);
    }
    std::erase_if(out.buildings, [&](const Building& building) {
        const float radius = 0.5f * glm::length(building.size);
        for (const TrackFootprint::KeepClear& place : track.keep_clear) {
            if (glm::length(Flat(building.position - place.position)) < place.radius + radius) {
                return true;
            }
        }
        // The search radius equals the limit, so a miss returns more than the limit and keeps the
        // building. With radius 5 the limit is 5 + 4 + 6 = 15.
        if (index.Distance(building.position, radius + kTrackClearanceHalfWidth + 6.0f) <
            radius + kTrackClearanceHalfWidth + 6.0f) {
            return true;
        }
        // Grid buildings already stand inside their blocks, so only the extra ones are tested
        // against roads and the scenic track.
        if (!building.extra) {
            return false;
        }
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [&](const std::vector<Vector3>* path) { return BoxToPolyline(building, *path) < 9.0f; });
    });
}

} // namespace

} // namespace city_gen

CityDescription GenerateCities(const TrackFootprint& track, const CityData& data) {
    using namespace city_gen;
    CityDescription out;
    StreetPlan plan;
    const TrackIndex index(track);
    const std::vector<CityGrid> grids = PlaceCities(track, index, data, out, plan);
    AddHighway(track, index, data, grids, out, plan);
    AddStationRoads(track, index, grids, out, plan);
    AddLevelCrossing(track, data, grids, out, plan);
    AddLineCrossings(track, index, grids, out, plan);
    // The arms are indexed like the plan's junctions, so no junction may be added or removed
    // between here and the road controls.
    const std::vector<std::vector<Arm>> arms = BuildLanes(plan, out);
    PlaceRoadControls(plan, arms, out);
    AddTramLine(out);
    DropCrowdedBuildings(track, index, out);
    return out;
}

} // namespace rh
