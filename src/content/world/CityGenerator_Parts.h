#pragma once

// Shared by the city generator's source files; not for other code.

#include "content/world/CityGenerator.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rh::city_gen {

/// A repeatable random stream (the layout must not depend on the engine's generator or on call order elsewhere).
class LayoutRandom {
public:
    explicit LayoutRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t NextBits() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// In [0, 1).
    float Next01() { return static_cast<float>(NextBits() >> 40) / static_cast<float>(1ull << 24); }
    float Range(float low, float high) { return low + (high - low) * Next01(); }
    /// A whole number from `low` to `high`, both included.
    int RangeInt(int low, int high) {
        return low + static_cast<int>(NextBits() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t state_;
};

/// Polyline segments (track centrelines, road centrelines) bucketed by 64 m squares, for nearest-distance
/// questions on the ground plane.
class TrackIndex {
public:
    explicit TrackIndex(const TrackFootprint& track);
    /// Horizontal distance from `point` to the nearest segment within `radius` (radius + 1 when none), and the
    /// height of the line at the nearest spot.
    float Distance(const Vector3& point, float radius, float* height = nullptr) const;

private:
    static constexpr float kCell = 64.0f;
    struct Segment {
        Vector3 a{0.0f};
        Vector3 b{0.0f};
    };
    std::unordered_map<std::int64_t, std::vector<Segment>> cells_;
};

inline Vector3 Flat(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z);
}
/// The right of a horizontal direction (+Y up, +Z forward, +X right).
inline Vector3 RightOf(const Vector3& direction) {
    return Vector3(direction.z, 0.0f, -direction.x);
}
/// Heading in degrees about +Y of a horizontal direction (0 along +Z, 90 along +X).
float YawOf(const Vector3& direction);

/// Streets before they become lanes: junctions joined by street polylines.
struct StreetPlan {
    struct Junction {
        Vector3 center{0.0f};
        int city = -1;
        /// A junction that only closes a street's end: vehicles turn round there.
        bool turnaround = false;
    };
    struct Street {
        int from = 0;
        int to = 0;
        /// From the centre of `from` to the centre of `to`, at road-surface height.
        std::vector<Vector3> path;
        float width = 10.0f;
        bool highway = false;
        bool low_speed = false;
    };
    std::vector<Junction> junctions;
    std::vector<Street> streets;
};

/// One street end at a junction, once lanes exist.
struct Arm {
    int street = 0;
    /// Away from the junction along the street.
    Vector3 direction{0.0f};
    /// The last node of the lane arriving here and the first of the lane leaving.
    int approach = -1;
    int departure = -1;
};

/// The street grid of each city, by junction index: `grid[i][j]` is the junction at column i, row j.
struct CityGrid {
    std::vector<std::vector<int>> junctions;
};

/// Places the cities beside their stations with their grid streets, blocks, buildings, sidewalks and lights.
std::vector<CityGrid> PlaceCities(const TrackFootprint& track, const TrackIndex& index, const CityData& data,
                                  CityDescription& out, StreetPlan& plan);
/// The highway between the two cities of the data (or the first pair its road can join clear of the tracks).
void AddHighway(const TrackFootprint& track, const TrackIndex& index, const CityData& data,
                const std::vector<CityGrid>& grids, CityDescription& out, StreetPlan& plan);
/// A short road from each city's track-side street to the forecourt of its station building.
void AddStationRoads(const TrackFootprint& track, const TrackIndex& index, const std::vector<CityGrid>& grids,
                     const CityDescription& out, StreetPlan& plan);
/// The scenic line beyond a city's far edge and the spur road that crosses it.
void AddLevelCrossing(const TrackFootprint& track, const CityData& data, const std::vector<CityGrid>& grids,
                      CityDescription& out, StreetPlan& plan);
/// Roads over the line itself near the cities, each from an end of a city's track-side street over a single
/// straight track, with its crossing (stop volumes, lights, booms and the track watched on both sides).
void AddLineCrossings(const TrackFootprint& track, const TrackIndex& index, const std::vector<CityGrid>& grids,
                      CityDescription& out, StreetPlan& plan);
/// The tram's loop inside one block of the first city, with its stops and its own lights; the block's lots are
/// cleared for it.
void AddTramLine(CityDescription& out);
/// Turns the streets into the directed lane graph, road ribbons and spawn lists; returns the arms of each junction.
std::vector<std::vector<Arm>> BuildLanes(const StreetPlan& plan, CityDescription& out);
/// Traffic lights, give-way points, pedestrian crossings, lanes and marker volumes at the junctions.
void PlaceRoadControls(const StreetPlan& plan, const std::vector<std::vector<Arm>>& arms, CityDescription& out);

inline constexpr float kLaneWidth = 3.5f;
inline constexpr float kSidewalkWidth = 3.0f;
/// The walkers' line along a sidewalk, from the block's edge: clear of the street lights (1.05 in) and of the
/// street trees (2.5 in).
inline constexpr float kWalkwayInset = 1.75f;

} // namespace rh::city_gen
