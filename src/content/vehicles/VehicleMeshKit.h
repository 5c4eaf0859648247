#pragma once

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/ProceduralMesh.h"

#include <vector>

namespace rh {

/// Flat-shaded building blocks of the vehicle models: boxes, cylinders turned along an axis, and prisms and
/// lofts of a cross-section (x to the right, y up) swept along Z. Every face gets its own vertices so edges stay
/// sharp, as low-poly models want.
class VehicleMeshKit {
public:
    VehicleMeshKit() = delete;

    static MeshData Box(const Vector3& size, const Vector3& centre, const Color& color);
    /// `mesh` turned by `rotation` about its origin, then moved by `offset`.
    static MeshData Moved(MeshData mesh, const Vector3& offset, const Quaternion& rotation);
    static MeshData CylinderAlongZ(float radius, float length, int segments, const Vector3& centre, const Color& color);
    static MeshData CylinderAlongX(float radius, float length, int segments, const Vector3& centre, const Color& color);
    /// Tapering from `from` (at z0) to `to` (at z1): both outlines list the same number of points in the same turn.
    /// The end faces are closed where asked.
    static MeshData Loft(const std::vector<Vector2>& from, float z0, const std::vector<Vector2>& to, float z1,
                         const Color& color, bool cap_start = true, bool cap_end = true);
    static MeshData Prism(const std::vector<Vector2>& outline, float z0, float z1, const Color& color) {
        return Loft(outline, z0, outline, z1, color);
    }
    /// A body cross-section: straight sides from `bottom` to `eaves`, then a roof arched in `steps` up to `top`.
    static std::vector<Vector2> ArchedOutline(float width, float bottom, float eaves, float top, int steps);
    /// The outline squeezed about x = 0 and from `bottom` up: each point's x times `sx`, its height above `bottom`
    /// times `sy`.
    static std::vector<Vector2> Squeezed(const std::vector<Vector2>& outline, float sx, float sy, float bottom);
    /// Adds a flat polygon (convex, its points in order either way); it faces along `outwards`.
    static void AddPolygon(MeshData& mesh, const std::vector<Vector3>& points, const Vector3& outwards,
                           const Color& color);
};

} // namespace rh
