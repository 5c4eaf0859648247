/*
 * Turns cross-sections into flat-shaded solids, keeping no state between calls. Box and the
 * cylinders reduce to an outline that Prism passes to Loft; Loft makes the side faces and end
 * caps, and they all go through AddPolygon, which settles normals and triangle winding in one
 * place. Solids are built around the origin and shifted or turned afterwards. Squeezed keeps an
 * outline's point count and order, so its result can be lofted against the original.
 */
#include "content/vehicles/VehicleMeshKit.h"

#include <cmath>

namespace rh {

namespace {

constexpr float kPi = 3.14159265358979f;

// The plain mean of the points, not the centre of the area. Loft only needs a point inside the
// outline to tell outwards from inwards. An empty outline gives zero instead of a division by
// zero.
Vector2 Centroid(const std::vector<Vector2>& outline) {
    Vector2 sum(0.0f);
    for (const Vector2& p : outline) {
        sum += p;
    }
    return outline.empty() ? sum : sum / static_cast<float>(outline.size());
}

} // namespace

void VehicleMeshKit::AddPolygon(MeshData& mesh, const std::vector<Vector3>& points, const Vector3& outwards,
                                const Color& color) {
    if (points.size() < 3) {
        return;
    }
    // Newell's normal: robust for any planar polygon, whichever way its points run.
    Vector3 normal(0.0f);
    // The sum's length is twice the polygon's area: a unit square in XY listed counter-clockwise
    // gives (0, 0, 2). Repeated points add nothing to it.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3& a = points[i];
        const Vector3& b = points[(i + 1) % points.size()];
        normal += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    // Faces without area end here, since normalizing a zero vector would give NaN. An outline with
    // two equal points relies on this to lose the empty side between them.
    if (glm::length(normal) < 1e-9f) {
        return;
    }
    normal = glm::normalize(normal);
    // Only the sign matters, so `outwards` may be a rough direction as long as it lies on the
    // right side of the face.
    const bool flip = glm::dot(normal, outwards) < 0.0f;
    if (flip) {
        normal = -normal;
    }
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Vector3& p : points) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
        mesh.uvs.emplace_back(0.0f, 0.0f);
    }
    // Counter-clockwise seen from outside, as the renderer culls.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
        if (flip) {
            mesh.indices.insert(mesh.indices.end(), {first, first + i + 1, first + i});
        } else {
            mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        }
    }
}

MeshData VehicleMeshKit::Box(const Vector3& size, const Vector3& centre, const Color& color) {
    const Vector3 h = size * 0.5f;
    const std::vector<Vector2> outline = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    MeshData box = Prism(outline, -h.z, h.z, color);
    MeshData moved;
    moved.Append(box, centre);
    return moved;
}

MeshData VehicleMeshKit::Moved(MeshData mesh, const Vector3& offset, const Quaternion& rotation) {
    for (Vector3& p : mesh.positions) {
        p = rotation * p + offset;
    }
    // Normals are directions, so they turn but take no offset.
    for (Vector3& n : mesh.normals) {
        n = rotation * n;
    }
    return mesh;
}

MeshData VehicleMeshKit::CylinderAlongZ(float radius, float length, int segments, const Vector3& centre,
                                        const Color& color) {
    std::vector<Vector2> ring;
    for (int i = 0; i < segments; ++i) {
        // The half step puts the middle of a flat at +X. Corners lie on the radius and flats a
        // little inside it. With fewer than three segments Loft returns an empty mesh.
        const float angle = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        ring.emplace_back(std::cos(angle) * radius, std::sin(angle) * radius);
    }
    MeshData cylinder = Prism(ring, -length * 0.5f, length * 0.5f, color);
    return Moved(std::move(cylinder), centre, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

MeshData VehicleMeshKit::CylinderAlongX(float radius, float length, int segments, const Vector3& centre,
                                        const Color& color) {
    MeshData cylinder = CylinderAlongZ(radius, length, segments, Vector3(0.0f), color);
    // A quarter turn about Y carries +Z to +X. The cylinder is made at the origin first, because a
    // centre given earlier would be swung round with it.
    return Moved(std::move(cylinder), centre, glm::angleAxis(kPi * 0.5f, Vector3(0.0f, 1.0f, 0.0f)));
}

MeshData VehicleMeshKit::Loft(const std::vector<Vector2>& from, float z0, const std::vector<Vector2>& to, float z1,
                              const Color& color, bool cap_start, bool cap_end) {
    MeshData mesh;
    if (from.size() < 3 || from.size() != to.size()) {
        return mesh;
    }
    const Vector2 middle_from = Centroid(from);
    const Vector2 middle_to = Centroid(to);
    const std::size_t n = from.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t next = (k + 1) % n;
        const Vector3 a0(from[k], z0);
        const Vector3 a1(from[next], z0);
        const Vector3 b1(to[next], z1);
        const Vector3 b0(to[k], z1);
        // Outwards is away from the axis through both outlines' middles.
        const Vector2 edge_middle = (from[k] + from[next] + to[k] + to[next]) * 0.25f;
        const Vector2 axis_middle = (middle_from + middle_to) * 0.5f;
        const Vector3 outwards(edge_middle - axis_middle, 0.0f);
        // An edge that shrinks to a point at one end leaves a triangle, so the doubled corner is
        // left out.
        if (glm::length(to[k] - to[next]) < 1e-5f) {
            AddPolygon(mesh, {a0, a1, b0}, outwards, color);
        } else if (glm::length(from[k] - from[next]) < 1e-5f) {
            AddPolygon(mesh, {a0, b1, b0}, outwards, color);
        } else {
            AddPolygon(mesh, {a0, a1, b1, b0}, outwards, color);
        }
    }
    // Lofts may run backwards, as the rear cab ends do; the caps then swap the way they face.
    const float towards_end = z1 >= z0 ? 1.0f : -1.0f;
    if (cap_start) {
        std::vector<Vector3> cap;
        for (const Vector2& p : from) {
            cap.emplace_back(p, z0);
        }
        AddPolygon(mesh, cap, Vector3(0.0f, 0.0f, -towards_end), color);
    }
    if (cap_end) {
        std::vector<Vector3> cap;
        for (const Vector2& p : to) {
            cap.emplace_back(p, z1);
        }
        AddPolygon(mesh, cap, Vector3(0.0f, 0.0f, towards_end), color);
    }
    return mesh;
}

std::vector<Vector2> VehicleMeshKit::ArchedOutline(float width, float bottom, float eaves, float top, int steps) {
    const float half = width * 0.5f;
    std::vector<Vector2> outline = {{-half, bottom}, {half, bottom}, {half, eaves}};
    // An elliptic arch from the right eave over to the left one.
    for (int i = 1; i < steps; ++i) {
        const float angle = kPi * static_cast<float>(i) / static_cast<float>(steps);
        outline.emplace_back(std::cos(angle) * half, eaves + std::sin(angle) * (top - eaves));
    }
    outline.emplace_back(-half, eaves);
    return outline;
}

std::vector<Vector2> VehicleMeshKit::Squeezed(const std::vector<Vector2>& outline, float sx, float sy, float bottom) {
    std::vector<Vector2> squeezed;
    squeezed.reserve(outline.size());
    for (const Vector2& p : outline) {
        squeezed.emplace_back(p.x * sx, bottom + (p.y - bottom) * sy);
    }
    return squeezed;
}

} // namespace rh
