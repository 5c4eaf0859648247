#pragma once

#include "platform/core/Color.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rh {

/// Triangles with per-vertex normal, colour and texture coordinate, in the mesh's own space. What the renderer
/// uploads; built in code, so the game needs no model files.
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// Axis-aligned bounds of the positions (both zero for an empty mesh).
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
    /// Appends `other`'s triangles, moved by `offset`.
    void Append(const MeshData& other, const Vector3& offset = Vector3(0.0f));
};

/// Builders of the shapes the world is made of. Sizes are in metres; the Y axis is up. Box, sphere, cylinder and
/// cone are centred on the origin; the extrusion and the terrain lie where their points say.
class ProceduralMesh {
public:
    ProceduralMesh() = delete;

    static MeshData Box(const Vector3& size, const Color& color = Color::White());
    static MeshData Cylinder(float radius, float height, int segments, const Color& color = Color::White());
    static MeshData Cone(float radius, float height, int segments, const Color& color = Color::White());
    static MeshData Sphere(float radius, int rings, int segments, const Color& color = Color::White());
    /// Sweeps a cross-section (x to the right of the path, y up; listed from left to right over the top so its
    /// normals face outwards) along a path (rails, roads, platforms). The
    /// texture's v runs along the path, one repeat per `uv_length` metres.
    static MeshData Extrude(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                            const Color& color = Color::White(), float uv_length = 1.0f);
    /// A grid of `columns` × `rows` vertices `cell_size` apart from the origin along +X and +Z, heights row by row
    /// (row = z index); `color_of_height` colours each vertex (grass low, rock high).
    static MeshData Heightfield(int columns, int rows, float cell_size, const std::vector<float>& heights,
                                const std::function<Color(float height)>& color_of_height);
};

} // namespace rh
