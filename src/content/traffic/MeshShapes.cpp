/*
 * Builds small flat-shaded solids for the prop meshes. AddFace is the base: it appends one polygon
 * with its own vertices and turns it away from a given inside point, so callers need not care
 * about winding. SideProfile closes a swept outline with such faces, while the box and cylinder
 * helpers place the engine's ready-made shapes.
 */
#include "content/traffic/MeshShapes.h"

#include <glm/geometric.hpp>

#include <cstdint>

namespace rh::mesh_shapes {

namespace {

// Returns the origin for an empty list, which avoids dividing by zero.
Vector3 Centroid(const std::vector<Vector3>& points) {
    Vector3 sum(0.0f);
    for (const Vector3& p : points) {
        sum += p;
    }
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

} // namespace

void AddFace(MeshData& mesh, const std::vector<Vector3>& polygon, const Color& color, const Vector3& inside) {
    if (polygon.size() < 3) {
        return;
    }
    // Newell's normal is robust for slightly non-planar or thin polygons.
    Vector3 normal(0.0f);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector3& a = polygon[i];
        const Vector3& b = polygon[(i + 1) % polygon.size()];
        normal += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    // The summed normal is twice the polygon's area long, so this drops faces smaller than about
    // 5e-7 square units, which have no reliable direction to normalise.
    if (glm::dot(normal, normal) < 1e-12f) {
        return;
    }
    normal = glm::normalize(normal);
    // If `inside` lies in the polygon's own plane the product is zero and the given point order
    // stands.
    const bool reversed = glm::dot(normal, Centroid(polygon) - inside) < 0.0f;
    if (reversed) {
        normal = -normal;
    }
    // Indices are offset by the vertices already present, so faces can be appended one after
    // another. Neighbouring faces share no vertices, which keeps the edges between them hard.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Vector3& p : polygon) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
        mesh.uvs.emplace_back(p.x + p.z, p.y);
    }
    // A fan from the first point: a quad becomes (0, 1, 2) and (0, 2, 3), which is why the polygon
    // must be convex. Swapping the last two indices turns the winding along with the flipped
    // normal.
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        if (reversed) {
            mesh.indices.insert(mesh.indices.end(), {first, first + i + 1, first + i});
        } else {
            mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        }
    }
}

// Two side faces plus one quad per outline edge: a four-point outline gives 6 faces with 24
// vertices. Fewer than three points, or a width count that does not match, gives an empty mesh.
MeshData SideProfile(const std::vector<Vector2>& outline_zy, const std::vector<float>& half_widths,
                     const Color& color) {
    MeshData mesh;
    const std::size_t n = outline_zy.size();
    if (n < 3 || half_widths.size() != n) {
        return mesh;
    }
    // The average of a convex outline lies within it, so at x = 0 it serves as the inside point
    // for every face.
    Vector3 inside(0.0f);
    for (const Vector2& p : outline_zy) {
        inside += Vector3(0.0f, p.y, p.x);
    }
    inside /= static_cast<float>(n);
    std::vector<Vector3> left;
    std::vector<Vector3> right;
    for (std::size_t i = 0; i < n; ++i) {
        left.emplace_back(-half_widths[i], outline_zy[i].y, outline_zy[i].x);
        right.emplace_back(half_widths[i], outline_zy[i].y, outline_zy[i].x);
    }
    AddFace(mesh, left, color, inside);
    AddFace(mesh, right, color, inside);
    for (std::size_t i = 0; i < n; ++i) {
        // Wraps to the first point so that the last edge closes the solid.
        const std::size_t j = (i + 1) % n;
        AddFace(mesh, {left[i], left[j], right[j], right[i]}, color, inside);
    }
    return mesh;
}

MeshData SideProfile(const std::vector<Vector2>& outline_zy, float half_width, const Color& color) {
    return SideProfile(outline_zy, std::vector<float>(outline_zy.size(), half_width), color);
}

MeshData BoxAt(const Vector3& centre, const Vector3& size, const Color& color) {
    MeshData box;
    box.Append(ProceduralMesh::Box(size, color), centre);
    return box;
}

// Positions turn about the origin before they move. Normals are directions, so they take the
// rotation but not the offset, and a rotation keeps their unit length.
MeshData Moved(MeshData mesh, const Quaternion& rotation, const Vector3& offset) {
    for (Vector3& p : mesh.positions) {
        p = rotation * p + offset;
    }
    for (Vector3& n : mesh.normals) {
        n = rotation * n;
    }
    return mesh;
}

MeshData CylinderX(const Vector3& centre, float radius, float width, int segments, const Color& color) {
    // The engine's cylinder stands on Y; a quarter turn about Z lays it along X.
    const Quaternion lay = glm::angleAxis(glm::radians(90.0f), Vector3(0.0f, 0.0f, 1.0f));
    return Moved(ProceduralMesh::Cylinder(radius, width, segments, color), lay, centre);
}

// A quarter turn about X takes the cylinder's Y axis to Z.
MeshData CylinderZ(const Vector3& centre, float radius, float width, int segments, const Color& color) {
    const Quaternion lay = glm::angleAxis(glm::radians(90.0f), Vector3(1.0f, 0.0f, 0.0f));
    return Moved(ProceduralMesh::Cylinder(radius, width, segments, color), lay, centre);
}

} // namespace rh::mesh_shapes
