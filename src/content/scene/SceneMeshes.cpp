/*
 * Builds the geometry for buildings, roads, trees and props as plain vertex and index data, and
 * gathers it per ground square before it becomes scene objects. Shape functions return a mesh in
 * local space or, for ribbons and dashes, in the space of the given path. A caller feeds these to
 * a ChunkedMesh, through Add for local pieces or AddWorld for placed ones, and then calls Emit
 * once everything is in. Emit moves the gathered meshes into the mesh library and leaves the
 * collector empty. Colour travels in the vertices, so one material can serve many differently
 * tinted pieces.
 */
#include "content/scene/SceneMeshes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace rh::scene_mesh {

namespace {

// Side of a ground square in metres; a smaller value gives tighter culling but more objects and
// draws.
constexpr float kChunkSize = 64.0f;
// Metres of wall per storey; with four storeys to a tile, the windows texture repeats every 12.8 m
// of height.
constexpr float kStorey = 3.2f;
// One tile of the windows texture holds four storeys and four windows across.
constexpr float kTextureStoreys = 4.0f;
// Target wall width per window; Walls rounds to whole windows, so the real spacing differs a
// little.
constexpr float kWindowPitch = 3.0f;
// A texel of the texture's plain wall, for faces without windows.
const Vector2 kPlainUv(0.01f, 0.01f);

// Rounds down rather than towards zero, so squares stay equally wide across the origin: x = -1
// falls in square -1 and x = 1 in square 0, where a bare cast would put both in 0.
std::pair<int, int> ChunkOf(const Vector3& p) {
    return {static_cast<int>(std::floor(p.x / kChunkSize)), static_cast<int>(std::floor(p.z / kChunkSize))};
}

Color Multiply(const Color& a, const Color& b) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Appends four vertices of its own for each face, because neighbouring faces need different
// normals at a shared corner. The corner order decides both the normal and the winding, so
// swapping two corners turns the face inside out. The points a, b and d must not lie on one line,
// or there is no normal to normalise.
void Quad(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
          const Vector2& ua, const Vector2& ub, const Vector2& uc, const Vector2& ud) {
    // a b c d counter-clockwise seen from outside.
    const Vector3 normal = glm::normalize(glm::cross(b - a, d - a));
    // Taken before the vertices are pushed: the indices below count from the first new one.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const Vector3 points[4] = {a, b, c, d};
    const Vector2 uvs[4] = {ua, ub, uc, ud};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(points[i]);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
        mesh.uvs.push_back(uvs[i]);
    }
    // Two triangles split along the a-c diagonal, both keeping the winding of the corners.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Takes its corners counter-clockwise seen from outside, as Quad does; used for gable ends, which
// carry no windows.
void Triangle(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    const Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Vector3& p : {a, b, c}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
        mesh.uvs.push_back(kPlainUv);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

// Four walls of a box from `low` to `high` (y from low.y), windows on them when `windows`.
void Walls(MeshData& mesh, const Vector3& low, const Vector3& high, const Color& color, bool windows) {
    const Vector3 c[4] = {{low.x, 0, low.z}, {high.x, 0, low.z}, {high.x, 0, high.z}, {low.x, 0, high.z}};
    // Texture height follows the absolute y, not the height above `low`, so walls stacked on one
    // another keep their storeys in line. A wall up to 12.8 m ends at v = 1; one starting at -0.6
    // m begins slightly below 0, so the texture has to repeat.
    const float v0 = low.y / (kStorey * kTextureStoreys), v1 = high.y / (kStorey * kTextureStoreys);
    for (int i = 0; i < 4; ++i) {
        // The corners run round the box in the order that would face inwards, so each wall takes
        // its pair reversed. The first wall goes from high.x to low.x at low.z and its normal
        // points to -Z, out of the box.
        const Vector3 a = c[(i + 1) % 4], b = c[i];
        const float width = glm::length(b - a);
        // Whole windows only, and at least one: a 9 m wall gets round(9 / 3) = 3 windows and u =
        // 0.75, while a 1 m wall still gets one and u = 0.25. No window is cut at a corner.
        const float u1 = windows ? std::max(1.0f, std::round(width / kWindowPitch)) / 4.0f : kPlainUv.x;
        const Vector2 bottom_left = windows ? Vector2(0.0f, v0) : kPlainUv;
        const Vector2 bottom_right = windows ? Vector2(u1, v0) : kPlainUv;
        const Vector2 top_right = windows ? Vector2(u1, v1) : kPlainUv;
        const Vector2 top_left = windows ? Vector2(0.0f, v1) : kPlainUv;
        Quad(mesh, Vector3(a.x, low.y, a.z), Vector3(b.x, low.y, b.z), Vector3(b.x, high.y, b.z),
             Vector3(a.x, high.y, a.z), color, bottom_left, bottom_right, top_right, top_left);
    }
}

// Closes the top of a box at high.y, facing up; only the height of `high` matters, not that of
// `low`.
void Lid(MeshData& mesh, const Vector3& low, const Vector3& high, const Color& color) {
    Quad(mesh, Vector3(low.x, high.y, low.z), Vector3(low.x, high.y, high.z), Vector3(high.x, high.y, high.z),
         Vector3(high.x, high.y, low.z), color, kPlainUv, kPlainUv, kPlainUv, kPlainUv);
}

} // namespace

// Must agree with the turn in ChunkedMesh::Add, where a piece's local +Z ends up pointing in this
// direction.
Vector3 DirectionOf(float yaw_degrees) {
    const float yaw = yaw_degrees * Mathf::kDeg2Rad;
    return Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
}

// The whole piece goes to the square of `position`, even where its vertices reach over the border,
// so nothing is ever split. The piece must hold as many normals, colours and uvs as positions. No
// component of `scale` may be zero, since the normals are divided by it.
void ChunkedMesh::Add(const MeshData& piece, const Vector3& position, float yaw_degrees, const Vector3& scale,
                      const Color& tint) {
    MeshData& mesh = chunks_[ChunkOf(position)];
    const float yaw = yaw_degrees * Mathf::kDeg2Rad;
    const float cs = std::cos(yaw), sn = std::sin(yaw);
    // Vertices already in this square shift the piece's own indices by this much.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t i = 0; i < piece.positions.size(); ++i) {
        const Vector3 p = piece.positions[i] * scale;
        // A turn about +Y by the heading: local +Z goes to (sin, 0, cos).
        mesh.positions.push_back(position + Vector3(p.x * cs + p.z * sn, p.y, -p.x * sn + p.z * cs));
        // Normals take the inverse scale before the turn, so stretched boxes keep square corners lit right.
        const Vector3 n = piece.normals[i] / scale;
        mesh.normals.push_back(glm::normalize(Vector3(n.x * cs + n.z * sn, n.y, -n.x * sn + n.z * cs)));
        mesh.colors.push_back(Multiply(piece.colors[i], tint));
        mesh.uvs.push_back(piece.uvs[i]);
    }
    for (std::uint32_t index : piece.indices) {
        mesh.indices.push_back(base + index);
    }
}

// Copies the vertices unturned and untinted. Only the first vertex picks the square, so a long
// strip should be handed over in short pieces, or all of it is culled with the square it starts
// in.
void ChunkedMesh::AddWorld(const MeshData& piece) {
    if (piece.positions.empty()) {
        return;
    }
    chunks_[ChunkOf(piece.positions.front())].Append(piece);
}

// Counts what is waiting for Emit; afterwards it is zero again.
std::size_t ChunkedMesh::VertexCount() const {
    std::size_t count = 0;
    for (const auto& [key, mesh] : chunks_) {
        count += mesh.VertexCount();
    }
    return count;
}

// Hands each square's mesh over by name, and the renderer refers to it by that same name. The
// prefix must therefore differ between collectors, or two of them would claim the same name for
// the same square, such as "river_-1_2".
int ChunkedMesh::Emit(Transform& parent, const std::string& prefix, const std::shared_ptr<Material>& material,
                      int layer, bool cast_shadows) {
    int made = 0;
    for (auto& [key, mesh] : chunks_) {
        if (mesh.indices.empty()) {
            continue;
        }
        const std::string name = prefix + "_" + std::to_string(key.first) + "_" + std::to_string(key.second);
        // Moves the data instead of copying it, so `mesh` must not be read after this line.
        MeshLibrary::Get().AddMesh(name, std::move(mesh));
        GameObject& object = GameObject::Create(name, &parent);
        object.SetLayer(layer);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.isStatic = true;
        renderer.castShadows = cast_shadows;
        renderer.mesh = name;
        renderer.SetSharedMaterial(material);
        ++made;
    }
    // The map still holds emptied meshes at this point; clearing it lets the collector be filled
    // again from nothing.
    chunks_.clear();
    return made;
}

// Every call makes new material objects, so a caller should make one set and pass it around for
// its renderers to share.
Materials Materials::Make() {
    Materials m;
    m.facade = std::make_shared<Material>("CityFacade", "Mobile/Diffuse");
    m.facade->main_texture = "windows";
    m.plain = std::make_shared<Material>("WorldPlain", "Mobile/VertexLit");
    m.asphalt = std::make_shared<Material>("Asphalt", "Mobile/Diffuse");
    m.asphalt->main_texture = "asphalt";
    m.water = std::make_shared<Material>("River", "Mobile/VertexLit");
    // Tints the whole surface, which lets river ribbons keep white vertices.
    m.water->SetColor(Color(0.55f, 0.75f, 0.95f));
    return m;
}

// The mesh is centred on the origin in x and z with the ground at y = 0; size.x is the width and
// size.y the depth along z. It has no floor.
MeshData BuildingMesh(const Building& building) {
    MeshData mesh;
    const Vector3 half(building.size.x * 0.5f, 0.0f, building.size.y * 0.5f);
    // The walls start a little below the ground so a building on a slight slope shows no gap.
    const Vector3 low(-half.x, -0.6f, -half.z);
    const Vector3 high(half.x, building.height, half.z);
    // White walls take on the tint given to ChunkedMesh::Add unchanged; the roof colours are
    // multiplied by the same tint. PropMesh also tells walls from roof by this white.
    const Color wall = Color::White();
    const Color roof(0.42f, 0.4f, 0.4f);
    Walls(mesh, low, high, wall, true);
    switch (building.roof) {
    case RoofKind::Flat: {
        Lid(mesh, low, high, roof);
        // A low parapet box on top (plain), which reads as a roof edge from the street.
        const Vector3 box_low(-half.x * 0.35f, high.y, -half.z * 0.35f);
        const Vector3 box_high(half.x * 0.35f, high.y + 2.2f, half.z * 0.35f);
        Walls(mesh, box_low, box_high, roof, false);
        Lid(mesh, box_low, box_high, roof);
        break;
    }
    case RoofKind::Stepped: {
        Lid(mesh, low, high, roof);
        // A narrower upper block, 65% of the width and depth and 30% of the height; its windows
        // carry on the storey lines of the walls below.
        const Vector3 top_low(-half.x * 0.65f, high.y, -half.z * 0.65f);
        const Vector3 top_high(half.x * 0.65f, high.y + building.height * 0.3f, half.z * 0.65f);
        Walls(mesh, top_low, top_high, wall, true);
        Lid(mesh, top_low, top_high, roof);
        break;
    }
    case RoofKind::Gabled: {
        const Color tiles(0.62f, 0.26f, 0.2f);
        // The rise depends on the shorter side, the one the slopes span: a 9 by 12 m house 5.5 m
        // high has its ridge at 5.5 + 3.15 = 8.65 m.
        const float ridge = high.y + std::min(building.size.x, building.size.y) * 0.35f;
        // Ridge along the longer side.
        const bool along_z = building.size.y >= building.size.x;
        const Vector3 a(low.x, high.y, low.z), b(high.x, high.y, low.z), c(high.x, high.y, high.z),
            d(low.x, high.y, high.z);
        if (along_z) {
            const Vector3 r0(0.0f, ridge, low.z), r1(0.0f, ridge, high.z);
            Quad(mesh, a, d, r1, r0, tiles, kPlainUv, kPlainUv, kPlainUv, kPlainUv);
            Quad(mesh, c, b, r0, r1, tiles, kPlainUv, kPlainUv, kPlainUv, kPlainUv);
            // The gable ends take the wall colour, so they belong to the walls and not to the
            // tiles.
            Triangle(mesh, b, a, r0, wall);
            Triangle(mesh, d, c, r1, wall);
        } else {
            const Vector3 r0(low.x, ridge, 0.0f), r1(high.x, ridge, 0.0f);
            Quad(mesh, b, a, r0, r1, tiles, kPlainUv, kPlainUv, kPlainUv, kPlainUv);
            Quad(mesh, d, c, r1, r0, tiles, kPlainUv, kPlainUv, kPlainUv, kPlainUv);
            Triangle(mesh, a, d, r0, wall);
            Triangle(mesh, c, b, r1, wall);
        }
        break;
    }
    }
    return mesh;
}

// Sweeps a flat two-point profile along the path. With width 6 and offset 2 the profile runs from
// -1 to 5, so the offset moves the middle and keeps the width.
MeshData Ribbon(const std::vector<Vector3>& path, float width, float lift, const Color& color, float uv_length,
                float offset) {
    const float half = width * 0.5f;
    const std::vector<Vector2> profile = {{offset - half, lift}, {offset + half, lift}};
    return ProceduralMesh::Extrude(profile, path, color, uv_length);
}

// Keeps the dash rhythm across path points, so a bend neither restarts nor stretches a dash. The
// sum of `dash` and `gap` must be above zero, or the inner loop would not advance. Segments need
// some horizontal run to have a sideways direction.
MeshData Dashes(const std::vector<Vector3>& path, float offset, float dash, float gap, float width, float lift,
                const Color& color) {
    MeshData mesh;
    float carried = 0.0f; // distance into the current dash-gap period
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vector3 from = path[i - 1], to = path[i];
        const float length = glm::length(to - from);
        // Repeated points have no direction to divide out; skipping them leaves the rhythm
        // untouched.
        if (length < 1e-3f) {
            continue;
        }
        const Vector3 along = (to - from) / length;
        // Points to the right of travel, so a positive `offset` shifts the dashes right: +X when
        // heading along +Z.
        const Vector3 side = glm::normalize(Vector3(along.z, 0.0f, -along.x));
        // Starts back at the beginning of the unfinished period. With dash 3 and gap 5, a 10 m
        // segment draws 0-3 and 8-10 and carries 10 mod 8 = 2; the next segment starts at -2 and
        // draws 0-1, the last metre of the cut dash.
        for (float at = -carried; at < length; at += dash + gap) {
            const float start = std::max(at, 0.0f), end = std::min(at + dash, length);
            // Happens when the carried period is already in its gap, so the clipped dash has no
            // length.
            if (end <= start) {
                continue;
            }
            const Vector3 a = from + along * start + side * offset + Vector3(0, lift, 0);
            const Vector3 b = from + along * end + side * offset + Vector3(0, lift, 0);
            const Vector3 w = side * (width * 0.5f);
            Quad(mesh, a + w, a - w, b - w, b + w, color, kPlainUv, kPlainUv, kPlainUv, kPlainUv);
        }
        carried = std::fmod(carried + length, dash + gap);
    }
    return mesh;
}

MeshData BaseBox(const Vector3& size, const Color& color) {
    MeshData box = ProceduralMesh::Box(size, color);
    // The box comes centred on the origin; raising it by half its height puts its base at y = 0.
    for (Vector3& p : box.positions) {
        p.y += size.y * 0.5f;
    }
    return box;
}

MeshData Pole(float height, float thickness, const Color& color) {
    return BaseBox(Vector3(thickness, height, thickness), color);
}

// Every kind stands at the origin, ready to be placed on the ground by its position alone. Shapes
// are deliberately coarse, with few segments, and coloured by vertex.
MeshData TreeMesh(TreeKind kind) {
    MeshData mesh;
    const Color bark(0.42f, 0.3f, 0.2f);
    switch (kind) {
    case TreeKind::Broadleaf: {
        mesh.Append(Pole(2.4f, 0.35f, bark));
        MeshData crown = ProceduralMesh::Sphere(2.4f, 3, 6, Color(0.3f, 0.55f, 0.22f));
        mesh.Append(crown, Vector3(0.0f, 4.2f, 0.0f));
        break;
    }
    case TreeKind::Conifer:
    case TreeKind::SnowConifer: {
        mesh.Append(Pole(1.6f, 0.3f, bark));
        // Both conifers share one shape and differ only in their colours; the upper cone is
        // smaller and a shade lighter.
        const Color needles = kind == TreeKind::SnowConifer ? Color(0.85f, 0.9f, 0.95f) : Color(0.18f, 0.4f, 0.22f);
        mesh.Append(ProceduralMesh::Cone(2.2f, 4.5f, 6, needles), Vector3(0.0f, 3.6f, 0.0f));
        mesh.Append(
            ProceduralMesh::Cone(1.6f, 3.5f, 6,
                                 kind == TreeKind::SnowConifer ? Color(0.95f, 0.97f, 1.0f) : Color(0.2f, 0.45f, 0.24f)),
            Vector3(0.0f, 6.0f, 0.0f));
        break;
    }
    case TreeKind::Cactus: {
        const Color green(0.35f, 0.55f, 0.3f);
        mesh.Append(Pole(3.6f, 0.6f, green));
        // One arm mesh is appended twice at different heights, which keeps the cactus from looking
        // symmetrical.
        MeshData arm = Pole(1.4f, 0.45f, green);
        mesh.Append(arm, Vector3(0.6f, 1.4f, 0.0f));
        mesh.Append(arm, Vector3(-0.6f, 1.9f, 0.0f));
        break;
    }
    case TreeKind::Shrub:
        mesh.Append(ProceduralMesh::Sphere(1.1f, 2, 5, Color(0.55f, 0.55f, 0.32f)), Vector3(0.0f, 0.6f, 0.0f));
        break;
    }
    return mesh;
}

// Fences, haystacks and buildings are raised so that they rest on y = 0; the rock is left
// unraised.
MeshData PropMesh(PropKind kind) {
    switch (kind) {
    case PropKind::Rock:
        return ProceduralMesh::Sphere(1.4f, 2, 5, Color(0.55f, 0.53f, 0.5f));
    case PropKind::Haystack: {
        MeshData hay = ProceduralMesh::Cylinder(1.1f, 1.6f, 7, Color(0.85f, 0.75f, 0.4f));
        for (Vector3& p : hay.positions) {
            // Half of the 1.6 m height, to set the centred cylinder on the ground.
            p.y += 0.8f;
        }
        return hay;
    }
    case PropKind::Fence:
        return BaseBox(Vector3(4.0f, 1.0f, 0.12f), Color(0.6f, 0.48f, 0.34f));
    case PropKind::Farmhouse: {
        Building house;
        house.size = Vector2(9.0f, 12.0f);
        house.height = 5.5f;
        house.roof = RoofKind::Gabled;
        MeshData mesh = BuildingMesh(house);
        for (Color& c : mesh.colors) {
            // Multiplies instead of replacing, so tiles and walls keep their contrast: white walls
            // become (0.95, 0.9, 0.8).
            c = Color(c.r * 0.95f, c.g * 0.9f, c.b * 0.8f);
        }
        return mesh;
    }
    case PropKind::Barn: {
        Building barn;
        barn.size = Vector2(10.0f, 16.0f);
        barn.height = 5.0f;
        barn.roof = RoofKind::Gabled;
        MeshData mesh = BuildingMesh(barn);
        for (std::size_t i = 0; i < mesh.colors.size(); ++i) {
            // Barn-red walls without windows (the texture's plain wall) under a grey tin roof.
            const bool wall = mesh.colors[i] == Color::White();
            mesh.colors[i] = wall ? Color(0.62f, 0.18f, 0.14f) : Color(0.42f, 0.43f, 0.46f);
            mesh.uvs[i] = Vector2(0.01f, 0.01f);
        }
        return mesh;
    }
    case PropKind::Pole:
        break;
    }
    // Also the answer for a kind the switch doesn't list.
    return Pole(7.0f, 0.25f, Color(0.45f, 0.35f, 0.25f));
}

} // namespace rh::scene_mesh
