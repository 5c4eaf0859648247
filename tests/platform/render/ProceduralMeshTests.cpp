/*
 * Checks generated meshes, generated textures, mip reduction and frustum culling on plain data in
 * memory, with no scene. Meshes go through a shared helper that compares each triangle's winding
 * with its normals, and then their bounds are compared with known corners. Textures are judged by
 * their raw RGBA bytes, and culling by boxes placed around a known camera. The tests share no
 * state and can run in any order.
 */
#include "platform/render/Frustum.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/ProceduralMesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>

namespace rh {
namespace {

// Every triangle must wind so that its face normal agrees with its vertices' normals: the renderer culls back
// faces, so a mesh wound the other way disappears (or shows its inside).
void ExpectOutwardWinding(const MeshData& mesh, const std::string& name) {
    // The array sizes are asserted first because the loop below indexes into them. A failed ASSERT
    // leaves only this helper, so the caller still goes on to its bounds checks.
    ASSERT_FALSE(mesh.indices.empty()) << name;
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << name;
    ASSERT_EQ(mesh.colors.size(), mesh.positions.size()) << name;
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size()) << name;
    int wrong = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), mesh.positions.size()) << name;
        // The cross product of two edges points to the side from which a, b, c run
        // counterclockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        const Vector3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        if (glm::length(face) < 1e-7f) {
            continue; // the degenerate triangles at a sphere's poles
        }
        const Vector3 normals = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        // Only the sign matters, so neither vector is normalised. A dot product of exactly zero
        // counts as wrong too.
        wrong += glm::dot(face, normals) <= 0.0f ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << name << ": triangles wound against their normals";
}

TEST(ProceduralMesh, EveryShapeWindsOutwardsAndFitsItsSize) {
    const std::vector<float> hills = {0, 1, 0, 2, 3, 1, 0, 1, 0};
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}};
    const std::vector<Vector2> road = {{-2, 0}, {2, 0}};
    struct Case {
        std::string name;
        MeshData mesh;
        Vector3 low;
        Vector3 high;
    };
    // The road's far corner comes from its last stretch, which runs along (5, 0, 10), or (0.447,
    // 0, 0.894) at unit length. Two units to the right of the end point (5, 0, 20) is x = 6.79,
    // and two units to the left is z = 20.89. The terrain has 3 x 3 points 5 apart, hence 10 by
    // 10, and its greatest height is 3.
    const Case cases[] = {
        {"box", ProceduralMesh::Box(Vector3(2, 4, 6)), {-1, -2, -3}, {1, 2, 3}},
        {"cylinder", ProceduralMesh::Cylinder(1.0f, 2.0f, 16), {-1, -1, -1}, {1, 1, 1}},
        {"cone", ProceduralMesh::Cone(1.0f, 2.0f, 16), {-1, -1, -1}, {1, 1, 1}},
        {"sphere", ProceduralMesh::Sphere(2.0f, 8, 16), {-2, -2, -2}, {2, 2, 2}},
        {"road", ProceduralMesh::Extrude(road, path), {-2, 0, 0}, {6.8f, 0, 20.9f}},
        {"terrain", ProceduralMesh::Heightfield(3, 3, 5.0f, hills, nullptr), {0, 0, 0}, {10, 3, 10}},
    };
    for (const Case& c : cases) {
        ExpectOutwardWinding(c.mesh, c.name);
        const Vector3 low = c.mesh.BoundsMin();
        const Vector3 high = c.mesh.BoundsMax();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], c.low[axis], 0.3f) << c.name << " axis " << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 0.3f) << c.name << " axis " << axis;
        }
    }
    const MeshData road_mesh = ProceduralMesh::Extrude(road, path);
    EXPECT_GT(road_mesh.normals.front().y, 0.99f) << "a flat profile listed left to right faces up";
}

TEST(ProceduralMesh, ExtrusionTexturesRepeatByLengthAndAppendKeepsIndicesLocal) {
    const MeshData rail = ProceduralMesh::Extrude({{-1, 0}, {1, 0}}, {{0, 0, 0}, {0, 0, 12}}, Color::White(), 4.0f);
    EXPECT_FLOAT_EQ(rail.uvs.back().y, 3.0f) << "12 m at one repeat per 4 m";

    MeshData both = ProceduralMesh::Box(Vector3(1));
    both.Append(ProceduralMesh::Box(Vector3(1)), Vector3(10, 0, 0));
    // Each box has 24 vertices, so the appended box's indices must be shifted by 24: its last one,
    // 23, becomes 47. Unshifted, its triangles would draw the first box again.
    EXPECT_EQ(both.VertexCount(), 48u);
    EXPECT_EQ(both.indices.back(), 47u);
    EXPECT_FLOAT_EQ(both.BoundsMax().x, 10.5f);
    // A 3 x 3 grid needs nine heights and gets two.
    EXPECT_TRUE(ProceduralMesh::Heightfield(3, 3, 1.0f, {0, 0}, nullptr).indices.empty())
        << "too few heights give an empty mesh rather than reading past them";
}

TEST(GeneratedTextures, AreFilledRepeatableAndDistinct) {
    const MeshLibrary::Image windows = MeshLibrary::WindowsTexture(64);
    const MeshLibrary::Image grass = MeshLibrary::GrassTexture(64);
    ASSERT_EQ(windows.rgba.size(), 64u * 64u * 4u);
    // The same size must give the same bytes on every call, while a different second argument to
    // the asphalt must change them.
    EXPECT_EQ(grass.rgba, MeshLibrary::GrassTexture(64).rgba);
    EXPECT_NE(MeshLibrary::AsphaltTexture(64, 1).rgba, MeshLibrary::AsphaltTexture(64, 2).rgba);
    for (const MeshLibrary::Image* image : {&windows, &grass}) {
        int distinct_rows = 0;
        // Starts at row 1 because each row is compared with the one before it; row 0 would read
        // ahead of the buffer.
        for (int y = 1; y < image->height; ++y) {
            const auto row = image->rgba.begin() + y * image->width * 4;
            distinct_rows += std::equal(row, row + image->width * 4, row - image->width * 4) ? 0 : 1;
        }
        EXPECT_GT(distinct_rows, 0) << "a texture of one flat colour";
    }
}

// Mipmap levels are made on the CPU; each halves the sides down to one pixel, odd sides included.
TEST(GeneratedTextures, EachMipLevelHalvesTheSidesAndAveragesThePixels) {
    // Each output pixel averages a 2 x 2 block, channel by channel. The left block holds two black
    // and two white pixels: 510 / 4 = 127.5, rounded to 128. The right block's red is 10, 10, 10,
    // 13: 43 / 4 = 10.75, rounded to 11.
    MeshLibrary::Image image;
    image.width = 4;
    image.height = 2;
    image.rgba = {0, 0, 0, 255, 255, 255, 255, 255, 10, 20, 30, 40, 10, 20, 30, 40,
                  0, 0, 0, 255, 255, 255, 255, 255, 10, 20, 30, 40, 13, 23, 33, 43};
    const MeshLibrary::Image half = MeshLibrary::HalfSize(image);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba, (std::vector<std::uint8_t>{128, 128, 128, 255, 11, 21, 31, 41})) << "rounded to the nearest";

    struct Row {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    for (const Row& row :
         {Row{8, 8, {{4, 4}, {2, 2}, {1, 1}}}, Row{5, 3, {{2, 1}, {1, 1}}}, Row{1, 4, {{1, 2}, {1, 1}}}}) {
        // The 1-pixel texture only supplies an image to overwrite. Every byte is then set to 200,
        // so an average with the wrong divisor or a stray read shows as another value. Sides round
        // down but stop at one: 5 x 3 becomes 2 x 1, then 1 x 1.
        MeshLibrary::Image level = MeshLibrary::GrassTexture(1);
        level.width = row.width;
        level.height = row.height;
        level.rgba.assign(static_cast<std::size_t>(row.width * row.height * 4), 200);
        for (const auto& [width, height] : row.levels) {
            level = MeshLibrary::HalfSize(level);
            EXPECT_EQ(std::make_pair(level.width, level.height), std::make_pair(width, height));
            EXPECT_EQ(level.rgba, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200));
        }
    }
}

TEST(Frustum, KeepsWhatIsInFrontAndDropsWhatIsBehindOrBeyond) {
    // A GL camera at the origin looking down -Z, 60 degrees, 1..100.
    const Matrix4 view_proj = glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f);
    const Frustum frustum = Frustum::FromMatrix(view_proj);
    struct Case {
        Vector3 centre;
        bool visible;
    };
    // Each box reaches 1 unit either way from its centre. Ten units ahead the view is 10 *
    // tan(30°) = 5.77 wide to each side, so the box at x = 6, spanning 5 to 7, is partly inside
    // and must be kept, while the one at x = 60 is far out.
    const Case cases[] = {
        {{0, 0, -10}, true},   {{0, 0, 10}, false}, {{0, 0, -150}, false},
        {{60, 0, -10}, false}, {{6, 0, -10}, true}, {{0, 0, -100.5f}, true}, // straddles the far plane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.IntersectsBox(c.centre - Vector3(1), c.centre + Vector3(1)), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    }
    Vector3 low;
    Vector3 high;
    // The last two arguments receive the result. A corner at (1, 1) in the ground plane lies
    // sqrt(2) = 1.41421 from the axis, and the 45 degree turn puts it on X.
    TransformBox(glm::rotate(Matrix4(1.0f), glm::radians(45.0f), Vector3(0, 1, 0)), Vector3(-1), Vector3(1), low, high);
    EXPECT_NEAR(high.x, 1.41421f, 1e-4f) << "a turned box's bounds grow to hold its corners";
}

} // namespace
} // namespace rh
