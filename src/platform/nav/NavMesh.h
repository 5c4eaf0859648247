#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rh {

/// Walkable triangles in world space: three vertex indices per triangle.
struct NavGeometry {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;

    /// Adds another mesh's triangles after the ones already held.
    void Append(const std::vector<Vector3>& more_vertices, const std::vector<std::uint32_t>& more_triangles);
    bool Empty() const { return triangles.empty(); }
};

/// How the walkable surface is voxelised. The defaults suit a vehicle-sized agent on track beds and roads.
struct NavBuildSettings {
    float cell_size = 1.0f;
    float cell_height = 0.5f;
    float agent_height = 2.0f;
    float agent_radius = 0.5f;
    float agent_max_climb = 1.0f;
    float max_slope_degrees = 45.0f;
    /// Cells per side of one tile; the mesh is built tile by tile.
    int tile_cells = 64;
};

/// A path on the mesh: its corners from start to end, both included. Empty when no path was found.
struct NavPath {
    std::vector<Vector3> corners;
    /// The end is not the asked-for target but the nearest reachable point to it.
    bool partial = false;
};

/// A navigation mesh built once from walkable geometry, answering nearest-point and path queries. Queries share
/// one search workspace: ask from one thread at a time.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Null with `error` set when the geometry gives no walkable surface or the mesh cannot be made.
    static std::shared_ptr<NavMesh> Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          std::string& error);

    /// The point on the mesh nearest to `point`, if one lies within `max_distance` of it.
    std::optional<Vector3> SamplePosition(const Vector3& point, float max_distance) const;
    /// Straight-line corners of the shortest path over the mesh from `start` to `end`. Both ends are first put on
    /// the mesh within a small search box around them; when either is off the mesh the path is empty.
    NavPath CalculatePath(const Vector3& start, const Vector3& end) const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace rh
