/*
 * Turns world-space triangles into a tiled Detour navigation mesh with Recast, then answers
 * nearest-point and route queries on it. `NavMesh::Build` flattens the geometry, marks faces by
 * slope, lays a grid of square tiles over the bounds, hands each triangle to the tiles it touches
 * and builds polygons tile by tile; the query object and its filter are set up last. A failed
 * build returns null with the reason in `error`. Route searches write to the node pool of the one
 * query object, so although the methods are const, calls on the same mesh must not overlap in
 * time.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Set on walkable polygons in `BuildTile` and required by the query filter in `Build`; the two
// must use the same bit or queries find nothing.
constexpr unsigned short kWalkFlag = 1;
// A longer polygon route is cut to its first 2048 polygons, and `CalculatePath` then reports it as
// partial because the last one is not the target's.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// Size of the search's node pool. When it runs out, Detour returns the best route so far, so a
// larger value trades memory for longer searches.
constexpr int kQueryNodes = 4096;

// Recast frees its build stages with its own functions; these keep every early return leak-free.
struct RecastStages {
    // Null until allocated. Recast's free functions accept null, so the destructor also works when
    // just some of the stages exist.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;

    ~RecastStages() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

const float* Raw(const Vector3& v) {
    // Relies on x, y and z being three adjacent floats, as glm lays them out. The pointer is good
    // for as long as `v` lives.
    return &v.x;
}

} // namespace

void NavGeometry::Append(const std::vector<Vector3>& more_vertices, const std::vector<std::uint32_t>& more_triangles) {
    // Taken before the insert, because the new indices count from the start of `more_vertices`:
    // with 100 vertices present, index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), more_vertices.begin(), more_vertices.end());
    triangles.reserve(triangles.size() + more_triangles.size());
    for (std::uint32_t index : more_triangles) {
        triangles.push_back(base + index);
    }
}

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Half-sizes of the box in which `CalculatePath` looks for the mesh around each route end;
    // `Build` replaces them with values fitted to the agent.
    Vector3 endpoint_extents{2.0f, 4.0f, 2.0f};

    ~Impl() {
        // The query holds a pointer to the mesh, so it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where `Impl` is complete, because `std::unique_ptr` needs the full type to delete
// it.
NavMesh::~NavMesh() = default;

namespace {

// What every tile shares: the walkable triangles as Recast wants them and the voxel settings.
struct TileInput {
    // These refer to locals of `NavMesh::Build`, so a `TileInput` must not outlive that call.
    const std::vector<float>& vertices;
    const std::vector<int>& triangles;
    const std::vector<unsigned char>& areas;
    const NavBuildSettings& settings;
    rcConfig base;
};

// One tile's polygons as Detour data (owned by the caller, freed with dtFree), or null when the tile holds no
// walkable surface; `failed` tells a real failure from an empty tile.
unsigned char* BuildTile(const TileInput& in, const std::vector<int>& tile_triangles, int tx, int tz,
                         const float* tile_min, const float* tile_max, int& data_size, bool& failed) {
    // A copy, since bounds and grid size differ per tile while `in.base` serves them all.
    rcConfig cfg = in.base;
    rcVcopy(cfg.bmin, tile_min);
    rcVcopy(cfg.bmax, tile_max);
    // The voxel grid reaches past the tile by a border, so surfaces meeting at the edge join up.
    cfg.bmin[0] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] += static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] += static_cast<float>(cfg.borderSize) * cfg.cs;
    // Recast's height is the cell count along z, not y. A 64-cell tile with a border of 5 gives a
    // grid of 74 by 74 cells.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    triangles.reserve(tile_triangles.size() * 3);
    areas.reserve(tile_triangles.size());
    for (int t : tile_triangles) {
        // `t` is a triangle's number, so its three indices start at `t * 3`. They still point into
        // the shared vertex array, which is passed to Recast whole.
        triangles.insert(triangles.end(), in.triangles.begin() + t * 3, in.triangles.begin() + t * 3 + 3);
        areas.push_back(in.areas[static_cast<std::size_t>(t)]);
    }

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    RecastStages stages;
    const int vertex_count = static_cast<int>(in.vertices.size() / 3);
    const int triangle_count = static_cast<int>(areas.size());
    stages.solid = rcAllocHeightfield();
    stages.compact = rcAllocCompactHeightfield();
    stages.contours = rcAllocContourSet();
    stages.poly = rcAllocPolyMesh();
    stages.detail = rcAllocPolyMeshDetail();
    // Assumed until the last Recast stage succeeds, so the early returns up to there report a
    // failure and not an empty tile.
    failed = true;
    if (stages.solid == nullptr || stages.compact == nullptr || stages.contours == nullptr || stages.poly == nullptr ||
        stages.detail == nullptr ||
        !rcCreateHeightfield(&ctx, *stages.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, in.vertices.data(), vertex_count, triangles.data(), areas.data(), triangle_count,
                              *stages.solid, cfg.walkableClimb)) {
        return nullptr;
    }
    // The order matters. The first filter makes low obstacles within climbing height walkable; the
    // ledge filter must run after it so it can still reject such spans beside a drop. The last one
    // removes spans with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *stages.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *stages.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *stages.solid);
    // Each stage reads the result of the one before, and `||` stops at the first failure. Eroding
    // by the agent's radius comes before regions are formed, so the polygons cover the ground
    // where the agent's centre may be and a route can treat the agent as a point.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *stages.solid, *stages.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *stages.compact) ||
        !rcBuildDistanceField(&ctx, *stages.compact) ||
        !rcBuildRegions(&ctx, *stages.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *stages.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *stages.contours) ||
        !rcBuildPolyMesh(&ctx, *stages.contours, cfg.maxVertsPerPoly, *stages.poly) ||
        !rcBuildPolyMeshDetail(&ctx, *stages.poly, *stages.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *stages.detail)) {
        return nullptr;
    }
    rcPolyMesh& poly = *stages.poly;
    failed = false;
    // Not a failure: the tile's triangles may all be too steep, or the erosion may have left
    // nothing of them.
    if (poly.npolys == 0) {
        return nullptr;
    }
    for (int i = 0; i < poly.npolys; ++i) {
        // Recast leaves the flags at 0, and the query filter passes over polygons without a
        // matching flag.
        poly.flags[i] = poly.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyAreas = poly.areas;
    params.polyFlags = poly.flags;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.detailMeshes = stages.detail->meshes;
    params.detailVerts = stages.detail->verts;
    params.detailVertsCount = stages.detail->nverts;
    params.detailTris = stages.detail->tris;
    params.detailTriCount = stages.detail->ntris;
    // World units here, unlike the matching fields of `cfg`, which count cells.
    params.walkableHeight = in.settings.agent_height;
    params.walkableRadius = in.settings.agent_radius;
    params.walkableClimb = in.settings.agent_max_climb;
    params.tileX = tx;
    // Detour calls the second tile coordinate y, though it runs along world z.
    params.tileY = tz;
    // Taken from the polygon mesh and not from `cfg`, whose bounds include the border. The polygon
    // vertices are stored relative to this corner.
    rcVcopy(params.bmin, poly.bmin);
    rcVcopy(params.bmax, poly.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets `findNearestPoly` skip most of a tile's polygons.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &data_size)) {
        failed = true;
        return nullptr;
    }
    // Detour has copied what `params` points to into this block, so the Recast stages can be freed
    // on return.
    return data;
}

int BitsFor(int count) {
    // The smallest number of bits that can number `count` things: 1 gives 0, 5 gives 3 and 8 gives
    // 3. The shift limits `count` to 2^30.
    int bits = 0;
    while ((1 << bits) < count) {
        ++bits;
    }
    return bits;
}

// The geometry as Recast reads it: flat vertex coordinates and checked triangle indices. False (with `error`) when a
// triangle names a vertex that does not exist.
bool FlattenGeometry(const NavGeometry& geometry, int triangle_count, std::vector<float>& vertices,
                     std::vector<int>& triangles, std::string& error) {
    vertices.reserve(geometry.vertices.size() * 3);
    for (const Vector3& v : geometry.vertices) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    triangles.reserve(static_cast<std::size_t>(triangle_count) * 3);
    // Bounded by whole triangles, so one or two leftover indices at the end are ignored.
    for (std::size_t i = 0; i < static_cast<std::size_t>(triangle_count) * 3; ++i) {
        const std::uint32_t index = geometry.triangles[i];
        // Checked here because `WalkableAreas`, `BucketTriangles` and Recast index the vertices
        // without a check of their own.
        if (index >= geometry.vertices.size()) {
            error = "a walkable triangle names a vertex that does not exist";
            return false;
        }
        triangles.push_back(static_cast<int>(index));
    }
    return true;
}

// Winding differs between the meshes a scene collects, so a face counts as walkable by the tilt of its normal
// whichever way it points.
std::vector<unsigned char> WalkableAreas(const NavGeometry& geometry, const std::vector<int>& triangles,
                                         int triangle_count, float max_slope_degrees) {
    const float min_normal_y = std::cos(glm::radians(max_slope_degrees));
    // Faces that stay at the null area are not dropped: they are still rasterised, so a wall can
    // block the ground it stands on.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangle_count), RC_NULL_AREA);
    for (int t = 0; t < triangle_count; ++t) {
        const Vector3& a = geometry.vertices[static_cast<std::size_t>(triangles[t * 3])];
        const Vector3& b = geometry.vertices[static_cast<std::size_t>(triangles[t * 3 + 1])];
        const Vector3& c = geometry.vertices[static_cast<std::size_t>(triangles[t * 3 + 2])];
        const Vector3 normal = glm::cross(b - a, c - a);
        const float length = glm::length(normal);
        // With a limit of 45 degrees the threshold is about 0.707: a face tilted 30 degrees has
        // 0.866 and passes, one tilted 60 degrees has 0.5 and does not. The length test keeps
        // triangles without area from dividing by zero.
        if (length > 0.0f && std::abs(normal.y) / length >= min_normal_y) {
            areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
        }
    }
    return areas;
}

// The voxel settings every tile is built with.
rcConfig VoxelConfig(const NavBuildSettings& settings) {
    rcConfig cfg{};
    cfg.cs = settings.cell_size;
    cfg.ch = settings.cell_height;
    cfg.walkableSlopeAngle = settings.max_slope_degrees;
    // Height and radius round up and climb rounds down, so rounding to cells does not let the
    // agent through where it would not fit. With cells 0.2 high, an agent of 1.7 needs 9 cells
    // (8.5 rounded up) and a climb of 0.5 allows 2 (2.5 rounded down).
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agent_radius / cfg.cs));
    // Outline edges longer than 40 world units are split; with cells of 0.25 that is 160 cells.
    cfg.maxEdgeLen = static_cast<int>(40.0f / cfg.cs);
    // How far, in cells, a simplified outline may stray from the voxel edge. Lower values follow
    // the edge more closely and make more polygons.
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells: isolated regions smaller than 4 are discarded, and regions smaller
    // than 400 are merged into a neighbour where possible.
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 400;
    // Detour's upper limit; `dtCreateNavMeshData` refuses polygons with more vertices.
    cfg.maxVertsPerPoly = 6;
    // The two detail settings are world units, not cells: height samples lie 6 cells apart, and
    // the detail surface may be off by one cell height.
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = settings.tile_cells;
    // Erosion also eats inwards from the grid's outer edge. A border wider than the radius keeps
    // that loss outside the tile: a radius of 2 cells gives a border of 5.
    cfg.borderSize = cfg.walkableRadius + 3;
    return cfg;
}

// The square tiles over the walkable surface's bounds.
struct TileGrid {
    float bmin[3];
    float bmax[3];
    float tile_world; // a tile's side in world units
    int tiles_x;
    int tiles_z;
    int tile_bits;
};

// Tiles keep every polygon small: one region spanning a long track bed would make polygon building slow.
TileGrid LayOutTiles(const std::vector<float>& vertices, int vertex_count, const rcConfig& cfg,
                     const NavBuildSettings& settings) {
    TileGrid grid{};
    rcCalcBounds(vertices.data(), vertex_count, grid.bmin, grid.bmax);
    // Room above and below the surface for the agent, and a margin so edge-on faces still rasterise.
    grid.bmin[1] -= 1.0f;
    grid.bmax[1] += settings.agent_height + 1.0f;
    grid.tile_world = static_cast<float>(cfg.tileSize) * cfg.cs;
    // A surface 130 units wide with 32-unit tiles needs 5 of them (4.06 rounded up). The minimum
    // of 1 covers bounds with no extent along an axis.
    grid.tiles_x = std::max(1, static_cast<int>(std::ceil((grid.bmax[0] - grid.bmin[0]) / grid.tile_world)));
    grid.tiles_z = std::max(1, static_cast<int>(std::ceil((grid.bmax[2] - grid.bmin[2]) / grid.tile_world)));
    grid.tile_bits = BitsFor(grid.tiles_x * grid.tiles_z);
    return grid;
}

// A triangle goes to every tile its bounds (grown by the border) touch.
std::vector<std::vector<int>> BucketTriangles(const TileGrid& grid, const rcConfig& cfg,
                                              const std::vector<float>& vertices, const std::vector<int>& triangles,
                                              int triangle_count) {
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(grid.tiles_x * grid.tiles_z));
    for (int t = 0; t < triangle_count; ++t) {
        // Starts inverted, low at the grid's maximum and high at its minimum, so the three
        // vertices shrink it to the triangle's own bounds.
        float lo[2] = {grid.bmax[0], grid.bmax[2]};
        float hi[2] = {grid.bmin[0], grid.bmin[2]};
        for (int k = 0; k < 3; ++k) {
            const float* v = &vertices[static_cast<std::size_t>(triangles[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[0] = std::max(hi[0], v[0]);
            hi[1] = std::max(hi[1], v[2]);
        }
        const auto tile_of = [&](float w, float origin, int count) {
            // The border can push a bound past the grid, so the result is clamped to the outermost
            // tiles. With 32-unit tiles, an origin of 0 and a border of 1, a triangle from x 30 to
            // 31.5 is looked up at 29 and 32.5 and lands in tiles 0 and 1.
            return std::clamp(static_cast<int>(std::floor((w - origin) / grid.tile_world)), 0, count - 1);
        };
        const int z_first = tile_of(lo[1] - border, grid.bmin[2], grid.tiles_z);
        const int z_last = tile_of(hi[1] + border, grid.bmin[2], grid.tiles_z);
        const int x_first = tile_of(lo[0] - border, grid.bmin[0], grid.tiles_x);
        const int x_last = tile_of(hi[0] + border, grid.bmin[0], grid.tiles_x);
        for (int z = z_first; z <= z_last; ++z) {
            for (int x = x_first; x <= x_last; ++x) {
                // Rows of x, one after another along z; `AddTiles` reads the buckets with the same
                // formula.
                buckets[static_cast<std::size_t>(z * grid.tiles_x + x)].push_back(t);
            }
        }
    }
    return buckets;
}

// Builds every tile that holds triangles and adds it to `mesh`; the number of tiles added, or -1 (with `error`).
int AddTiles(dtNavMesh& mesh, const TileGrid& grid, const std::vector<std::vector<int>>& buckets,
             const TileInput& input, std::string& error) {
    int tiles_made = 0;
    for (int z = 0; z < grid.tiles_z; ++z) {
        for (int x = 0; x < grid.tiles_x; ++x) {
            const std::vector<int>& bucket = buckets[static_cast<std::size_t>(z * grid.tiles_x + x)];
            if (bucket.empty()) {
                continue;
            }
            // Tiles divide x and z but not height, so bridges and the ground beneath them share a
            // tile.
            const float tile_min[3] = {grid.bmin[0] + static_cast<float>(x) * grid.tile_world, grid.bmin[1],
                                       grid.bmin[2] + static_cast<float>(z) * grid.tile_world};
            const float tile_max[3] = {tile_min[0] + grid.tile_world, grid.bmax[1], tile_min[2] + grid.tile_world};
            int data_size = 0;
            bool failed = false;
            unsigned char* data = BuildTile(input, bucket, x, z, tile_min, tile_max, data_size, failed);
            if (failed) {
                error = "the walkable surface could not be turned into polygons";
                return -1;
            }
            // No polygons and no failure: the tile is left out and its slot in the mesh stays
            // unused.
            if (data == nullptr) {
                continue;
            }
            // With `DT_TILE_FREE_DATA` the mesh owns the block once the call succeeds. On failure
            // it still belongs to this function, hence the `dtFree` below.
            if (dtStatusFailed(mesh.addTile(data, data_size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                error = "the navigation mesh did not accept a tile";
                return -1;
            }
            ++tiles_made;
        }
    }
    return tiles_made;
}

} // namespace

std::shared_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string& error) {
    const int triangle_count = static_cast<int>(geometry.triangles.size() / 3);
    if (triangle_count == 0) {
        error = "no walkable triangles to build a navigation mesh from";
        return nullptr;
    }
    std::vector<float> vertices;
    std::vector<int> triangles;
    if (!FlattenGeometry(geometry, triangle_count, vertices, triangles, error)) {
        return nullptr;
    }
    const std::vector<unsigned char> areas =
        WalkableAreas(geometry, triangles, triangle_count, settings.max_slope_degrees);
    const rcConfig cfg = VoxelConfig(settings);
    const TileGrid grid = LayOutTiles(vertices, static_cast<int>(geometry.vertices.size()), cfg, settings);
    // At most 65536 grid cells, empty ones included. The test comes before `BucketTriangles`,
    // which makes one list per cell.
    if (grid.tile_bits > 16) {
        error = "the walkable surface is too large for the navigation mesh; raise the cell size";
        return nullptr;
    }
    const std::vector<std::vector<int>> buckets = BucketTriangles(grid, cfg, vertices, triangles, triangle_count);

    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    dtNavMeshParams mesh_params{};
    // Must be the corner the tile bounds are measured from, or Detour would look for a point's
    // polygons in the wrong tile.
    rcVcopy(mesh_params.orig, grid.bmin);
    mesh_params.tileWidth = grid.tile_world;
    mesh_params.tileHeight = grid.tile_world;
    // Slots only for the tiles that can be made: the walkable surface covers a small part of its bounds, and each
    // slot costs a tile's bookkeeping whether a tile fills it or not.
    const int fillable =
        std::max(1, static_cast<int>(std::count_if(buckets.begin(), buckets.end(),
                                                   [](const auto& bucket) { return !bucket.empty(); })));
    mesh_params.maxTiles = fillable;
    // Detour's 32-bit polygon references need 10 bits for a tile's version, which leaves 22 for
    // tile and polygon numbers. 100 filled tiles take 7 bits and leave 15, or 32768 polygons per
    // tile; at 65536 tiles 6 bits remain, or 64 polygons.
    mesh_params.maxPolys = 1 << (22 - BitsFor(fillable));
    if (impl->mesh == nullptr || dtStatusFailed(impl->mesh->init(&mesh_params))) {
        error = "the navigation mesh could not be set up";
        return nullptr;
    }
    const int tiles_made =
        AddTiles(*impl->mesh, grid, buckets, TileInput{vertices, triangles, areas, settings, cfg}, error);
    if (tiles_made < 0) {
        return nullptr;
    }
    // Reached when all tiles came out empty, for example when the faces are too steep or the
    // strips narrower than the agent.
    if (tiles_made == 0) {
        error = "the walkable triangles leave no surface wide and high enough for the agent";
        return nullptr;
    }
    impl->query = dtAllocNavMeshQuery();
    if (impl->query == nullptr || dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes))) {
        error = "the navigation mesh query could not be set up";
        return nullptr;
    }
    // A polygon passes if it carries `kWalkFlag`; excluding 0 bars none.
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    // Path ends are searched a few cells around and an agent's height above and below.
    const float reach = std::max(2.0f, cfg.cs * 2.0f + settings.agent_radius);
    // Cells of 0.3 and a radius of 0.5 give 1.1, so the sideways reach stays at its minimum of 2.
    // An agent 3 high is searched 6 up and down, one 1.8 high the minimum of 4.
    impl->endpoint_extents = Vector3(reach, std::max(4.0f, settings.agent_height * 2.0f), reach);
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

std::optional<Vector3> NavMesh::SamplePosition(const Vector3& point, float max_distance) const {
    // Written as a negation so that a NaN distance is refused too, along with zero and negative
    // ones.
    if (!(max_distance > 0.0f)) {
        return std::nullopt;
    }
    const Vector3 extents(max_distance);
    dtPolyRef ref = 0;
    Vector3 nearest(0.0f);
    // Detour also reports success when the box holds no polygon; a reference of 0 is what tells.
    if (dtStatusFailed(impl_->query->findNearestPoly(Raw(point), Raw(extents), &impl_->filter, &ref, &nearest.x)) ||
        ref == 0) {
        return std::nullopt;
    }
    // The search is a box; a corner of it lies farther than the radius.
    if (glm::length(nearest - point) > max_distance) {
        // With a radius of 2, a polygon point offset by (2, 2, 0) is inside the box but about 2.83
        // away, so it is refused.
        return std::nullopt;
    }
    return nearest;
}

NavPath NavMesh::CalculatePath(const Vector3& start, const Vector3& end) const {
    // Starts without corners, and the early returns hand it back that way, so an empty corner list
    // means no route was found.
    NavPath path;
    dtPolyRef start_ref = 0;
    dtPolyRef end_ref = 0;
    Vector3 start_on(0.0f);
    Vector3 end_on(0.0f);
    const float* extents = Raw(impl_->endpoint_extents);
    dtNavMeshQuery& query = *impl_->query;
    // Both ends are first moved onto the mesh, since the search runs from polygon to polygon.
    // Either end without a polygon in reach gives no route.
    if (dtStatusFailed(query.findNearestPoly(Raw(start), extents, &impl_->filter, &start_ref, &start_on.x)) ||
        start_ref == 0 ||
        dtStatusFailed(query.findNearestPoly(Raw(end), extents, &impl_->filter, &end_ref, &end_on.x)) || end_ref == 0) {
        return path;
    }
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int poly_count = 0;
    const dtStatus status = query.findPath(start_ref, end_ref, &start_on.x, &end_on.x, &impl_->filter, polys.data(),
                                           &poly_count, kMaxPathPolys);
    if (dtStatusFailed(status) || poly_count == 0) {
        return path;
    }
    Vector3 goal = end_on;
    // `findPath` also succeeds when it cannot get to the target, returning the route to the
    // polygon it found nearest to it, so the last polygon has to be compared.
    if (polys[static_cast<std::size_t>(poly_count - 1)] != end_ref) {
        // The target's polygon is not reachable: head for the closest point of the last one reached.
        path.partial = true;
        query.closestPointOnPoly(polys[static_cast<std::size_t>(poly_count - 1)], &end_on.x, &goal.x, nullptr);
    }
    std::vector<float> corners(kMaxCorners * 3);
    int corner_count = 0;
    // Pulls the route tight inside the chain of polygons, leaving points just where it must bend.
    // The ends are included, so the first corner is the start as moved onto the mesh, not the
    // caller's `start`.
    if (dtStatusFailed(query.findStraightPath(&start_on.x, &goal.x, polys.data(), poly_count, corners.data(), nullptr,
                                              nullptr, &corner_count, kMaxCorners))) {
        return path;
    }
    path.corners.reserve(static_cast<std::size_t>(corner_count));
    for (int i = 0; i < corner_count; ++i) {
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    }
    return path;
}

} // namespace rh
