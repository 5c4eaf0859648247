#pragma once

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/ProceduralMesh.h"

#include <vector>

namespace rh::mesh_shapes {

// Small shape builders shared by the prop meshes; not for other code.

/// A flat convex polygon (points in order around it), its face turned away from `inside`.
void AddFace(MeshData& mesh, const std::vector<Vector3>& polygon, const Color& color, const Vector3& inside);

/// A solid seen from the side: a convex outline in (z, y), listed in order around it, swept across X from
/// -half_width to +half_width; each outline point may have its own half width (a roof narrower than the body).
MeshData SideProfile(const std::vector<Vector2>& outline_zy, const std::vector<float>& half_widths, const Color& color);
/// The same with one half width for every point.
MeshData SideProfile(const std::vector<Vector2>& outline_zy, float half_width, const Color& color);

/// A box of `size` centred on `centre`.
MeshData BoxAt(const Vector3& centre, const Vector3& size, const Color& color);

/// `mesh` turned by `rotation` and then moved by `offset`.
MeshData Moved(MeshData mesh, const Quaternion& rotation, const Vector3& offset);

/// A cylinder lying along X (an axle, a tyre), centred on `centre`.
MeshData CylinderX(const Vector3& centre, float radius, float width, int segments, const Color& color);

/// A cylinder lying along Z (a spare wheel on a tailgate), centred on `centre`.
MeshData CylinderZ(const Vector3& centre, float radius, float width, int segments, const Color& color);

} // namespace rh::mesh_shapes
