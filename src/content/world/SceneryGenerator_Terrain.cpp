/*
 * Turns the ground model into a set of square height tiles. Lattice points close enough to a track
 * or road decide which tiles exist and how near each one comes; that nearness sets the tile's
 * resolution. Worker threads then sample the heights, and once they have all finished, the edges
 * of finer tiles are bent to fit coarser neighbours. The stitching needs final heights and every
 * tile's cell count, so it cannot move ahead of the sampling.
 */
#include "content/world/SceneryGenerator_Parts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>

namespace rh::scenery_gen {

namespace {

constexpr int kLatticePerTile = static_cast<int>(kTileSize / kLatticeCell);

using TileKey = std::pair<int, int>;

// Smallest distances seen over a tile's lattice points. The huge defaults let the first real
// distance win the std::min.
struct TileNeed {
    float track_distance = 1e9f;
    float road_distance = 1e9f;
};

// Returns cells per tile side: 32 gives 8 m cells, 16 gives 16 m, 4 gives 64 m. Each count divides
// the larger ones, which StitchEdge relies on for a whole ratio.
int CellsFor(const TileNeed& need, bool city) {
    // Fine where the ground is pressed to a bed or a road, coarse far out where only hills are seen through fog.
    if (city || need.track_distance < 110.0f || need.road_distance < 80.0f) {
        return 32;
    }
    if (need.track_distance < 340.0f) {
        return 16;
    }
    return 4;
}

// Heights lie row by row with cells + 1 vertices in each: for 4 cells, column 2 of row 3 is at 3 *
// 5 + 2 = 17.
float& HeightAt(TerrainTile& tile, int column, int row) {
    return tile.heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(tile.cells + 1) +
                        static_cast<std::size_t>(column)];
}

// Where a finer tile meets a coarser one, its edge vertices between the coarse ones lie on the coarse edge, so
// no crack opens between them.
void StitchEdge(TerrainTile& tile, int neighbour_cells, bool vertical, int fixed) {
    // Zero means no neighbour. With equal or coarser cells this tile stays as it is, since the
    // finer side does the bending.
    if (neighbour_cells <= 0 || neighbour_cells >= tile.cells) {
        return;
    }
    const int ratio = tile.cells / neighbour_cells;
    for (int k = 0; k <= tile.cells; ++k) {
        const int offset = k % ratio;
        if (offset == 0) {
            continue;
        }
        // With 32 cells against 4 the ratio is 8: vertex 11 has offset 3, so it lies 0.375 of the
        // way from vertex 8 to vertex 16. Vertices at multiples of the ratio, corners included,
        // are never written, so the order of edges and tiles does not matter.
        const int k0 = k - offset, k1 = k0 + ratio;
        const float t = static_cast<float>(offset) / static_cast<float>(ratio);
        float& h = vertical ? HeightAt(tile, fixed, k) : HeightAt(tile, k, fixed);
        const float h0 = vertical ? HeightAt(tile, fixed, k0) : HeightAt(tile, k0, fixed);
        const float h1 = vertical ? HeightAt(tile, fixed, k1) : HeightAt(tile, k1, fixed);
        h = h0 + (h1 - h0) * t;
    }
}

} // namespace

std::vector<TerrainTile> BuildTerrain(const GroundModel& ground) {
    std::map<TileKey, TileNeed> needs;
    for (int row = 0; row < ground.lattice_rows(); ++row) {
        for (int column = 0; column < ground.lattice_columns(); ++column) {
            const float x = static_cast<float>(column + ground.lattice_x0()) * kLatticeCell;
            const float z = static_cast<float>(row + ground.lattice_z0()) * kLatticeCell;
            const float track = ground.FarTrackDistance(x, z);
            const float road = ground.FarRoadDistance(x, z);
            // Both distances must be too large to skip a point; a road alone keeps terrain within
            // 300 m.
            if (track > kTerrainReach && road > 300.0f) {
                continue;
            }
            // A lattice point on a tile corner counts for every tile that shares it.
            const int tx = static_cast<int>(std::floor(x / kTileSize));
            const int tz = static_cast<int>(std::floor(z / kTileSize));
            for (int dx = -1; dx <= 0; ++dx) {
                for (int dz = -1; dz <= 0; ++dz) {
                    // Remainder zero also holds for negative multiples of 4, so borders west of
                    // the origin are found too. A point at x = 256 counts for tiles 1 and 0, and
                    // one on a corner for four tiles.
                    const bool on_x_edge = (column + ground.lattice_x0()) % kLatticePerTile == 0;
                    const bool on_z_edge = (row + ground.lattice_z0()) % kLatticePerTile == 0;
                    if ((dx < 0 && !on_x_edge) || (dz < 0 && !on_z_edge)) {
                        continue;
                    }
                    TileNeed& need = needs[{tx + dx, tz + dz}];
                    need.track_distance = std::min(need.track_distance, track);
                    need.road_distance = std::min(need.road_distance, road);
                }
            }
        }
    }
    std::map<TileKey, std::size_t> index;
    std::vector<TerrainTile> tiles;
    tiles.reserve(needs.size());
    for (const auto& [key, need] : needs) {
        TerrainTile tile;
        tile.origin = Vector2(static_cast<float>(key.first) * kTileSize, static_cast<float>(key.second) * kTileSize);
        tile.size = kTileSize;
        const Vector3 centre(tile.origin.x + kTileSize * 0.5f, 0.0f, tile.origin.y + kTileSize * 0.5f);
        // 0.71 of a tile is about 182 m, just over the 181 m from centre to corner, so the margin
        // spans the whole tile.
        tile.cells = CellsFor(need, ground.InsideCity(centre, kTileSize * 0.71f));
        tile.kind = ground.KindAt(centre.x, centre.z);
        tile.heights.resize(static_cast<std::size_t>((tile.cells + 1) * (tile.cells + 1)));
        // Taken before the push_back, so the size is this tile's own position.
        index[key] = tiles.size();
        tiles.push_back(std::move(tile));
    }
    // Tiles are independent: sample them on every core (each tile's heights come out the same either way).
    std::atomic<std::size_t> next{0};
    auto sample = [&] {
        // The atomic increment hands each tile to one thread only. The vector and its height
        // arrays already have their final size, so nothing reallocates meanwhile; Height runs
        // concurrently and must stay free of unguarded writes.
        for (std::size_t at = next++; at < tiles.size(); at = next++) {
            TerrainTile& tile = tiles[at];
            const float cell = kTileSize / static_cast<float>(tile.cells);
            for (int row = 0; row <= tile.cells; ++row) {
                for (int column = 0; column <= tile.cells; ++column) {
                    HeightAt(tile, column, row) = ground.Height(tile.origin.x + static_cast<float>(column) * cell,
                                                                tile.origin.y + static_cast<float>(row) * cell);
                }
            }
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. The calling thread is one of
    // the workers, so the pool holds one fewer.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < workers; ++w) {
        pool.emplace_back(sample);
    }
    sample();
    for (std::thread& worker : pool) {
        worker.join();
    }
    auto cells_of = [&](int tx, int tz) {
        const auto found = index.find({tx, tz});
        return found == index.end() ? 0 : tiles[found->second].cells;
    };
    for (const auto& [key, at] : index) {
        TerrainTile& tile = tiles[at];
        // Row 0 borders the tile at lower z and the last row the one at higher z; the columns do
        // the same for x.
        StitchEdge(tile, cells_of(key.first, key.second - 1), false, 0);
        StitchEdge(tile, cells_of(key.first, key.second + 1), false, tile.cells);
        StitchEdge(tile, cells_of(key.first - 1, key.second), true, 0);
        StitchEdge(tile, cells_of(key.first + 1, key.second), true, tile.cells);
    }
    return tiles;
}

} // namespace rh::scenery_gen
