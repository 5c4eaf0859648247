/*
 * Builds triangle meshes in code from sizes, outlines, paths and height grids. Cylinder, cone and
 * sphere hand position and normal functions to `Revolve`, and the first two close their flat ends
 * with `AddCap`; the box, the extrusion and the heightfield lay out their own vertices. Vertices
 * go in through `AddVertex` and grids are stitched with `AddQuad`. With positive sizes, triangles
 * run counter-clockwise seen from the side their normals face, and a new builder has to keep that
 * order to match.
 */
#include "platform/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

constexpr float kTau = 6.283185307179586f;

// Pushes to all four arrays at once, so they stay equally long and one index reaches the whole
// vertex.
void AddVertex(MeshData& mesh, const Vector3& position, const Vector3& normal, const Vector2& uv, const Color& color) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    mesh.colors.push_back(color);
}

// Splits the quad along its a-c diagonal. The corners must go round the edge in order,
// counter-clockwise from the front, since both triangles take their facing from it.
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Rings of a surface of revolution about Y, `point(t, angle)` for t from 0 (bottom) to 1 (top).
MeshData Revolve(int rings, int segments, const Color& color, const std::function<Vector3(float t, float angle)>& point,
                 const std::function<Vector3(float t, float angle)>& normal) {
    MeshData mesh;
    // Fewer than three segments would enclose no volume, and zero would divide by zero below.
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    for (int ring = 0; ring <= rings; ++ring) {
        const float t = static_cast<float>(ring) / static_cast<float>(rings);
        // Runs one step past the last segment: that vertex sits where the first one does but has u
        // = 1 instead of 0, so the texture does not run backwards across the seam.
        for (int segment = 0; segment <= segments; ++segment) {
            const float u = static_cast<float>(segment) / static_cast<float>(segments);
            AddVertex(mesh, point(t, u * kTau), normal(t, u * kTau), Vector2(u, t), color);
        }
    }
    // Each ring holds segments + 1 vertices, so adding `stride` to an index moves straight up one
    // ring. With 1 ring and 3 segments there are 8 vertices, the stride is 4 and the first quad is
    // 0, 1, 5, 4.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = static_cast<std::uint32_t>(ring) * stride + static_cast<std::uint32_t>(segment);
            AddQuad(mesh, a, a + 1, a + 1 + stride, a + stride);
        }
    }
    return mesh;
}

// A flat disc facing `up` (+1) or down (-1) at height `y`.
void AddCap(MeshData& mesh, float radius, float y, float up, int segments, const Color& color) {
    // Taken before anything is added, so the cap can follow vertices already in the mesh. The rim
    // gets its own vertices because its normals point along Y, unlike those of the side wall,
    // which keeps the edge sharp.
    const auto centre = static_cast<std::uint32_t>(mesh.positions.size());
    AddVertex(mesh, Vector3(0.0f, y, 0.0f), Vector3(0.0f, up, 0.0f), Vector2(0.5f), color);
    for (int segment = 0; segment <= segments; ++segment) {
        const float angle = kTau * static_cast<float>(segment) / static_cast<float>(segments);
        const Vector3 p(std::sin(angle) * radius, y, std::cos(angle) * radius);
        AddVertex(mesh, p, Vector3(0.0f, up, 0.0f),
                  Vector2(0.5f + 0.5f * std::sin(angle), 0.5f + 0.5f * std::cos(angle)), color);
    }
    for (int segment = 0; segment < segments; ++segment) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(segment);
        // Seen from below, the same rim order runs the other way round, so the downward cap swaps
        // two corners to face outwards.
        if (up > 0.0f) {
            mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
        }
    }
}

} // namespace

Vector3 MeshData::BoundsMin() const {
    if (positions.empty()) {
        return Vector3(0.0f);
    }
    // Starts from a real vertex, not from zero, so a mesh lying wholly away from the origin does
    // not get bounds stretched to it.
    Vector3 low = positions.front();
    for (const Vector3& p : positions) {
        low = glm::min(low, p);
    }
    return low;
}

Vector3 MeshData::BoundsMax() const {
    if (positions.empty()) {
        return Vector3(0.0f);
    }
    Vector3 high = positions.front();
    for (const Vector3& p : positions) {
        high = glm::max(high, p);
    }
    return high;
}

// The index base must be read before the positions grow: with 4 vertices already here, `other`'s
// index 2 becomes 6. `other` has to be a different mesh, because its arrays are read while these
// are being extended.
void MeshData::Append(const MeshData& other, const Vector3& offset) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (const Vector3& p : other.positions) {
        positions.push_back(p + offset);
    }
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (std::uint32_t index : other.indices) {
        indices.push_back(base + index);
    }
}

MeshData ProceduralMesh::Box(const Vector3& size, const Color& color) {
    MeshData mesh;
    const Vector3 h = size * 0.5f;
    // Per face: the outward normal and two axes spanning it, so each face gets its own normals and uvs.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const Vector3& n = face[0];
        const Vector3& u = face[1];
        const Vector3& v = face[2];
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vector2& c : corners) {
            // Works on a cube from -1 to 1 and scales each component by the half size. For size
            // (2, 4, 6), the first corner of the +X face is (1, -1, 1), which becomes (1, -2, 3).
            const Vector3 p = (n + u * c.x + v * c.y) * h;
            AddVertex(mesh, p, n, Vector2(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f), color);
        }
        AddQuad(mesh, base, base + 1, base + 2, base + 3);
    }
    return mesh;
}

MeshData ProceduralMesh::Cylinder(float radius, float height, int segments, const Color& color) {
    // `Revolve` clamps only its own copy, while the caps use this one; both need the same count
    // for their rims to meet.
    segments = std::max(segments, 3);
    const float half = height * 0.5f;
    MeshData mesh = Revolve(
        1, segments, color,
        [&](float t, float a) { return Vector3(std::sin(a) * radius, -half + t * height, std::cos(a) * radius); },
        [](float, float a) { return Vector3(std::sin(a), 0.0f, std::cos(a)); });
    AddCap(mesh, radius, half, 1.0f, segments, color);
    AddCap(mesh, radius, -half, -1.0f, segments, color);
    return mesh;
}

MeshData ProceduralMesh::Cone(float radius, float height, int segments, const Color& color) {
    segments = std::max(segments, 3);
    const float half = height * 0.5f;
    // The wall's normal tilts up by radius over height, and `scale` brings it to unit length.
    // Radius 3 and height 4 give slope 0.75 and scale 0.8, so the normal is 0.8 outwards and 0.6
    // up. The lower limit on the height avoids a division by zero.
    const float slope = radius / std::max(height, 1e-6f);
    const float scale = 1.0f / std::sqrt(1.0f + slope * slope);
    MeshData mesh = Revolve(
        1, segments, color,
        [&](float t, float a) {
            // The radius shrinks to zero at the top, so all tip vertices share one point but keep
            // the normal of their own segment.
            const float r = radius * (1.0f - t);
            return Vector3(std::sin(a) * r, -half + t * height, std::cos(a) * r);
        },
        [&](float, float a) { return Vector3(std::sin(a), slope, std::cos(a)) * scale; });
    AddCap(mesh, radius, -half, -1.0f, segments, color);
    return mesh;
}

MeshData ProceduralMesh::Sphere(float radius, int rings, int segments, const Color& color) {
    // Turns t into an angle from the south pole (t = 0) to the north pole (t = 1). The result has
    // unit length, so it serves as the normal and, times the radius, as the position.
    auto direction = [](float t, float a) {
        const float polar = t * 0.5f * kTau;
        return Vector3(std::sin(polar) * std::sin(a), -std::cos(polar), std::sin(polar) * std::cos(a));
    };
    // A single ring would join pole to pole with no width, so at least two are needed to put a
    // circle between them.
    return Revolve(
        std::max(rings, 2), segments, color, [&](float t, float a) { return direction(t, a) * radius; }, direction);
}

MeshData ProceduralMesh::Extrude(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                                 const Color& color, float uv_length) {
    MeshData mesh;
    if (profile.size() < 2 || path.size() < 2) {
        return mesh;
    }
    const float v_scale = uv_length > 0.0f ? 1.0f / uv_length : 1.0f;
    float travelled = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            travelled += glm::length(path[i] - path[i - 1]);
        }
        // The direction runs from the previous point to the next, which shares a bend between both
        // pieces; at either end it falls back to the one neighbouring piece.
        const Vector3 ahead = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        // Coincident points give no direction and a vertical path gives no sideways axis, so both
        // cases take a fixed axis rather than normalise a zero vector.
        Vector3 forward = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : Vector3(0, 0, 1);
        Vector3 right = glm::cross(Vector3(0, 1, 0), forward);
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : Vector3(1, 0, 0);
        const Vector3 up = glm::cross(forward, right);
        for (std::size_t k = 0; k < profile.size(); ++k) {
            // The normal of a profile point: the profile's edge direction turned outwards, averaged at joints.
            const Vector2 prev = profile[k > 0 ? k - 1 : 0];
            const Vector2 next = profile[std::min(k + 1, profile.size() - 1)];
            const Vector2 edge = next - prev;
            // A quarter turn to the left: an edge running right, (1, 0), gets the normal (0, 1),
            // which is up.
            Vector2 n2(-edge.y, edge.x);
            n2 = glm::length(n2) > 1e-6f ? glm::normalize(n2) : Vector2(0, 1);
            const Vector3 normal = right * n2.x + up * n2.y;
            const Vector3 p = path[i] + right * profile[k].x + up * profile[k].y;
            const float u = static_cast<float>(k) / static_cast<float>(profile.size() - 1);
            // v follows the distance travelled, not the point number, so uneven path spacing does
            // not stretch the texture. After 10 units with `uv_length` 4, v is 2.5.
            AddVertex(mesh, p, normal, Vector2(u, travelled * v_scale), color);
        }
    }
    const auto stride = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t i = 0; i + 1 < path.size(); ++i) {
        for (std::uint32_t k = 0; k + 1 < stride; ++k) {
            const std::uint32_t a = i * stride + k;
            AddQuad(mesh, a, a + stride, a + stride + 1, a + 1);
        }
    }
    return mesh;
}

MeshData ProceduralMesh::Heightfield(int columns, int rows, float cell_size, const std::vector<float>& heights,
                                     const std::function<Color(float height)>& color_of_height) {
    MeshData mesh;
    if (columns < 2 || rows < 2 ||
        heights.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        return mesh;
    }
    auto height = [&](int x, int z) {
        // Clamping lets the normals ask for neighbours beyond the border, which then read the
        // border height itself.
        x = std::clamp(x, 0, columns - 1);
        z = std::clamp(z, 0, rows - 1);
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
    };
    for (int z = 0; z < rows; ++z) {
        for (int x = 0; x < columns; ++x) {
            const float y = height(x, z);
            // Central differences give a smooth normal without a second pass.
            const Vector3 normal = glm::normalize(
                Vector3(height(x - 1, z) - height(x + 1, z), 2.0f * cell_size, height(x, z - 1) - height(x, z + 1)));
            AddVertex(mesh, Vector3(static_cast<float>(x) * cell_size, y, static_cast<float>(z) * cell_size), normal,
                      Vector2(static_cast<float>(x), static_cast<float>(z)),
                      color_of_height ? color_of_height(y) : Color::White());
        }
    }
    const auto stride = static_cast<std::uint32_t>(columns);
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(rows); ++z) {
        for (std::uint32_t x = 0; x + 1 < stride; ++x) {
            const std::uint32_t a = z * stride + x;
            // Steps along +Z before +X, which makes the triangles face up.
            AddQuad(mesh, a, a + stride, a + stride + 1, a + 1);
        }
    }
    return mesh;
}

} // namespace rh
