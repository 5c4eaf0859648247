#pragma once

// Mesh helpers shared by the city and scenery builders; not for other code.

#include "content/world/CityDescription.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralMesh.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace rh {

class Transform;

namespace scene_mesh {

/// Static geometry merged per 64 m square of the world, one mesh per square: one object and one draw per
/// square and material instead of one per building, lamp or tree.
class ChunkedMesh {
public:
    /// Appends `piece` turned by `yaw_degrees` about +Y, scaled and moved to `position`, its colours tinted;
    /// it joins the square its position lies in.
    void Add(const MeshData& piece, const Vector3& position, float yaw_degrees = 0.0f,
             const Vector3& scale = Vector3(1.0f), const Color& tint = Color::White());
    /// Appends a piece already in world space, by its first vertex.
    void AddWorld(const MeshData& piece);
    bool empty() const { return chunks_.empty(); }
    std::size_t VertexCount() const;

    /// One static object per square under `parent`, meshes named `prefix`_x_z; returns how many.
    int Emit(Transform& parent, const std::string& prefix, const std::shared_ptr<Material>& material, int layer,
             bool cast_shadows);

private:
    std::map<std::pair<int, int>, MeshData> chunks_;
};

/// The world's shared looks.
struct Materials {
    std::shared_ptr<Material> facade;  // "windows" texture, colour from the vertices
    std::shared_ptr<Material> plain;   // vertex colours only
    std::shared_ptr<Material> asphalt; // "asphalt" texture
    std::shared_ptr<Material> water;
    static Materials Make();
};

/// A building: walls with windows (uv in storeys) and its roof (uv on the texture's plain wall).
MeshData BuildingMesh(const Building& building);
/// A flat ribbon `width` wide along `path`, `lift` above it; v runs one repeat per `uv_length` metres.
MeshData Ribbon(const std::vector<Vector3>& path, float width, float lift, const Color& color, float uv_length,
                float offset = 0.0f);
/// Short dashes along `path` (a centre line), offset sideways by `offset`.
MeshData Dashes(const std::vector<Vector3>& path, float offset, float dash, float gap, float width, float lift,
                const Color& color);
MeshData TreeMesh(TreeKind kind);
MeshData PropMesh(PropKind kind);
/// A vertical pole with its base at the origin.
MeshData Pole(float height, float thickness, const Color& color);
/// Mesh coordinates of a box with its base at the origin.
MeshData BaseBox(const Vector3& size, const Color& color);

/// The heading turned into a direction on the ground (0 is +Z, 90 is +X).
Vector3 DirectionOf(float yaw_degrees);

} // namespace scene_mesh

} // namespace rh
