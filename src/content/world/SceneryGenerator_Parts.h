#pragma once

// Shared by the scenery generator's source files; not for other code.

#include "content/world/CityGenerator_Parts.h"
#include "content/world/SceneryGenerator.h"

#include <cstdint>
#include <vector>

namespace rh::scenery_gen {

inline constexpr float kTileSize = 256.0f;
inline constexpr float kLatticeCell = 64.0f;
/// Terrain reaches this far from any track or road.
inline constexpr float kTerrainReach = 750.0f;
/// Trees and props grow this far from tracks and roads (the vegetation layer is culled nearer still).
inline constexpr float kGrowthReach = 170.0f;
/// Trees farther than this from a track belong to the far scenery.
inline constexpr float kNearGrowth = 110.0f;

/// The ground's shape: natural hills by stretch kind, mountains over tunnels, then the bed of every track, the
/// roads and the cities pressed in, then the river valleys under the bridges cut out.
class GroundModel {
public:
    GroundModel(const TrackFootprint& track, const CityDescription& cities, const CityData& data);

    float Height(float x, float z) const;
    /// The stretch kind that dominates at (x, z) (City inside a city's grid).
    SceneryKind KindAt(float x, float z) const;
    /// The stretch kind of the land at (x, z), cities or not.
    SceneryKind LandKindAt(float x, float z) const;
    /// Approximate distance to the nearest track (from the 64 m lattice; large where none is near).
    float FarTrackDistance(float x, float z) const;
    float FarRoadDistance(float x, float z) const;
    /// Exact distances (within `radius`; radius + 1 beyond).
    float TrackDistance(const Vector3& p, float radius) const { return tracks_.Distance(p, radius); }
    float RoadDistance(const Vector3& p, float radius) const { return roads_.Distance(p, radius); }
    float RiverDistance(const Vector3& p, float radius) const;
    bool InsideCity(const Vector3& p, float margin) const;
    /// Within a place the railway keeps for itself.
    bool InKeptPlace(const Vector3& p) const;

    const std::vector<River>& rivers() const { return rivers_; }
    /// Lattice bounds, for walking the tiles.
    int lattice_x0() const { return x0_; }
    int lattice_z0() const { return z0_; }
    int lattice_columns() const { return columns_; }
    int lattice_rows() const { return rows_; }

private:
    struct LatticePoint {
        float track_distance = 1e9f;
        float ground = 0.0f;
        float road_distance = 1e9f;
        std::uint8_t kind = 0; // SceneryKind
    };
    struct Ridge {
        std::vector<Vector3> points;
        Vector2 low{0.0f};
        Vector2 high{0.0f};
    };
    struct RiverCut {
        std::vector<Vector3> points;
        Vector2 low{0.0f};
        Vector2 high{0.0f};
        float bank = 0.0f;
        float half_width = 10.0f;
        float valley = 40.0f;
    };

    const LatticePoint* At(int column, int row) const;
    void MarkLattice(const std::vector<Vector3>& points, float reach, bool road, std::uint8_t kind, float ground_drop);
    float Natural(float x, float z, float track_distance, const float kind_weights[5], float ground) const;

    city_gen::TrackIndex tracks_;
    city_gen::TrackIndex bed_;
    /// The scenic lines' beds: where a road crosses one, the road's ramp wins.
    city_gen::TrackIndex scenic_;
    city_gen::TrackIndex roads_;
    std::vector<LatticePoint> lattice_;
    int x0_ = 0, z0_ = 0, columns_ = 0, rows_ = 0;
    std::vector<Ridge> ridges_;
    std::vector<RiverCut> cuts_;
    std::vector<River> rivers_;
    std::vector<City> cities_;
    std::vector<TrackFootprint::KeepClear> keep_clear_;
    std::uint32_t seed_ = 1;
};

/// The terrain tiles near the tracks and roads, finer where the ground is shaped.
std::vector<TerrainTile> BuildTerrain(const GroundModel& ground);

} // namespace rh::scenery_gen
