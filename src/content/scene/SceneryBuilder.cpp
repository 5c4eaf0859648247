/*
 * Turns a scenery description into scene objects in two halves, split by each item's `extra` flag:
 * near ground, rivers and growth, then far buildings and growth. Terrain meshes are pure data that
 * can be made beforehand on other threads; the near build takes those or makes its own, and
 * registers them in the mesh library under the names its renderers use. Both halves plant trees
 * and props through one helper. The far half hands its work over in two steps, which read the
 * descriptions when they run.
 */
#include "content/scene/SceneryBuilder.h"

#include "content/scene/ContentLayers.h"
#include "content/scene/SceneMeshes.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshInstances.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rh {

namespace {

using scene_mesh::ChunkedMesh;

Color KindColor(SceneryKind kind) {
    switch (kind) {
    case SceneryKind::Desert:
        return Color(0.86f, 0.74f, 0.5f);
    case SceneryKind::Snow:
        return Color(0.62f, 0.66f, 0.6f);
    case SceneryKind::Mountain:
        return Color(0.4f, 0.52f, 0.3f);
    case SceneryKind::City:
        return Color(0.5f, 0.56f, 0.4f);
    case SceneryKind::Open:
        break;
    }
    return Color(0.42f, 0.6f, 0.28f);
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

// Smooth value noise in 0..1 over the ground plane, one cell per `cell` metres; the same at every run.
float GroundNoise(float x, float z, float cell) {
    // Unsigned products wrap, so negative cell indices hash as reliably as positive ones. The low
    // 16 bits of the result are scaled to 0..1.
    const auto hash = [](int ix, int iz) {
        std::uint32_t h = static_cast<std::uint32_t>(ix) * 374761393u + static_cast<std::uint32_t>(iz) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
    };
    // Rounding down keeps the fractions in 0..1 for negative coordinates too: x = -10 with cell =
    // 40 gives fx = -0.25, ix = -1 and tx = 0.75, where truncation would give tx = -0.25.
    const float fx = x / cell, fz = z / cell;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const float sx = tx * tx * (3.0f - 2.0f * tx), sz = tz * tz * (3.0f - 2.0f * tz);
    const float top = hash(ix, iz) + (hash(ix + 1, iz) - hash(ix, iz)) * sx;
    const float bottom = hash(ix, iz + 1) + (hash(ix + 1, iz + 1) - hash(ix, iz + 1)) * sx;
    return top + (bottom - top) * sz;
}

// Breaks a kind's one colour up: broad patches of paler and darker ground, and on open grass the odd field of
// ripe crop or fresh green, so no stretch of ground is one flat colour.
Color Varied(const Color& base, float x, float z, float grass) {
    const float patch = GroundNoise(x, z, 41.0f) * 0.65f + GroundNoise(x, z, 9.0f) * 0.35f;
    const float shade = 0.8f + 0.4f * patch;
    Color varied(base.r * shade, base.g * shade, base.b * shade, 1.0f);
    // Shifted coordinates read another part of the noise, so fields do not follow the patches
    // above. A field starts at 0.62 and is full from 0.745, which softens its border, and `grass`
    // fades it out towards other kinds.
    const float field = GroundNoise(x + 5000.0f, z - 3000.0f, 90.0f);
    if (grass > 0.0f && field > 0.62f) {
        const float t = std::min((field - 0.62f) * 8.0f, 1.0f) * grass;
        const Color crop = GroundNoise(x - 900.0f, z + 700.0f, 150.0f) > 0.5f ? Color(0.72f, 0.66f, 0.32f)
                                                                              : Color(0.36f, 0.62f, 0.22f);
        varied = Mix(varied, crop, t * 0.85f);
    }
    return varied;
}

/// Ground colours blend between neighbouring tiles' kinds (by the tile centres around each vertex), then turn to
/// rock on steep slopes and to snow high up in the snow and the mountains.
class GroundPalette {
public:
    // Tiles must share one size and lie on a grid of that size, since lookups use the last tile's
    // size for the whole world. Each is keyed by its centre, so a rounding error in the origin
    // cannot move it into a neighbour's cell.
    explicit GroundPalette(const SceneryDescription& scenery) {
        for (const TerrainTile& tile : scenery.terrain) {
            kinds_[Key(tile.origin.x + tile.size * 0.5f, tile.origin.y + tile.size * 0.5f, tile.size)] = tile.kind;
            size_ = tile.size;
            float low = 1e30f;
            for (float h : tile.heights) {
                low = std::min(low, h);
            }
            lows_[Key(tile.origin.x + tile.size * 0.5f, tile.origin.y + tile.size * 0.5f, tile.size)] = low;
        }
    }

    // `up` is the y of the unit normal, 1 on flat ground. Subtracting half a tile makes whole
    // numbers fall on tile centres: with 256 m tiles, x = 128 gives fx = 0 and takes one column
    // alone, while x = 256 gives 0.5 and mixes two columns equally.
    Color At(float x, float z, float height, float up) const {
        const float fx = x / size_ - 0.5f, fz = z / size_ - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
        const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
        Color sum(0, 0, 0, 0);
        float snow = 0.0f, weight = 0.0f, low = 0.0f, grass = 0.0f;
        for (int dz = 0; dz <= 1; ++dz) {
            for (int dx = 0; dx <= 1; ++dx) {
                const auto found = kinds_.find({ix + dx, iz + dz});
                // Past the edge of the terrain there is no tile; its share is left out, and
                // dividing by `weight` below makes the remaining tiles count in full.
                if (found == kinds_.end()) {
                    continue;
                }
                const float w = (dx ? tx : 1.0f - tx) * (dz ? tz : 1.0f - tz);
                const Color c = KindColor(found->second);
                sum = Color(sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w, 1.0f);
                snow +=
                    w * (found->second == SceneryKind::Snow ? 1.0f
                                                            : (found->second == SceneryKind::Mountain ? 0.4f : 0.0f));
                low += w * lows_.at(found->first);
                grass += found->second == SceneryKind::Open ? w : 0.0f;
                weight += w;
            }
        }
        // With no tile around, the ground counts as open grass, and `low` becomes the height
        // itself, which rules out a snowline.
        Color base =
            weight > 0.0f ? Color(sum.r / weight, sum.g / weight, sum.b / weight) : KindColor(SceneryKind::Open);
        snow = weight > 0.0f ? snow / weight : 0.0f;
        base = Varied(base, x, z, weight > 0.0f ? grass / weight : 1.0f);
        low = weight > 0.0f ? low / weight : height;
        // Rock begins to show where `up` falls below 0.9, a slope of about 26 degrees, and covers
        // the ground fully at 0.65, about 49 degrees.
        const float steep = std::clamp((0.9f - up) * 4.0f, 0.0f, 1.0f);
        base = Mix(base, Color(0.5f, 0.48f, 0.45f), steep);
        // Height counts from the blended lowest points of the tiles, not from zero: snow sets in
        // 18 m above them and is full at 30 m. The snow share scales it, so pure mountain ground
        // reaches 0.4 at most.
        const float snowline = std::clamp((height - low - 18.0f) / 12.0f, 0.0f, 1.0f) * snow;
        // Almost pure snow country gets 45 % white even low down, less on slopes. The larger value
        // wins instead of the sum: flat ground 24 m above the low gets 0.5 from the snowline, not
        // 0.95.
        return Mix(base, Color(0.95f, 0.96f, 0.98f), std::max(snowline, snow > 0.95f ? 0.45f * (1.0f - steep) : 0.0f));
    }

private:
    static std::pair<int, int> Key(float x, float z, float size) {
        return {static_cast<int>(std::floor(x / size)), static_cast<int>(std::floor(z / size))};
    }
    std::map<std::pair<int, int>, SceneryKind> kinds_;
    std::map<std::pair<int, int>, float> lows_;
    // The tiles overwrite this; the starting value keeps `At` from dividing by zero when there is
    // no terrain.
    float size_ = 256.0f;
};

// Expects at least one cell and `heights` stored row by row along +Z, `cells` + 1 values per side.
// Vertices go out in that same order, which the index arithmetic below relies on.
MeshData TileMesh(const TerrainTile& tile, const GroundPalette& palette) {
    MeshData mesh;
    const int n = tile.cells + 1;
    const float cell = tile.size / static_cast<float>(tile.cells);
    // Clamping lets the normals ask for neighbours past the border: at column 0 the left neighbour
    // is the vertex itself.
    auto height = [&](int c, int r) {
        c = std::clamp(c, 0, tile.cells);
        r = std::clamp(r, 0, tile.cells);
        return tile.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)];
    };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const float x = tile.origin.x + static_cast<float>(c) * cell;
            const float z = tile.origin.y + static_cast<float>(r) * cell;
            const float h = height(c, r);
            // Height differences across two cells give the slope without building faces. With 8 m
            // cells and ground rising 8 m per cell along +X, the vector is (-16, 16, 0), so `up`
            // is about 0.71 and the palette mixes in roughly 77 % rock.
            const Vector3 normal = glm::normalize(
                Vector3(height(c - 1, r) - height(c + 1, r), 2.0f * cell, height(c, r - 1) - height(c, r + 1)));
            mesh.positions.emplace_back(x, h, z);
            mesh.normals.push_back(normal);
            mesh.colors.push_back(palette.At(x, z, h, normal.y));
            mesh.uvs.emplace_back(x / 16.0f, z / 16.0f);
        }
    }
    for (int r = 0; r < tile.cells; ++r) {
        for (int c = 0; c < tile.cells; ++c) {
            const auto i = static_cast<std::uint32_t>(r * n + c);
            const auto row = static_cast<std::uint32_t>(n);
            // Counter-clockwise seen from above.
            mesh.indices.insert(mesh.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    }
    return mesh;
}

const char* TreeMeshName(TreeKind kind) {
    switch (kind) {
    case TreeKind::Broadleaf:
        return "tree_broadleaf";
    case TreeKind::Conifer:
        return "tree_conifer";
    case TreeKind::SnowConifer:
        return "tree_snow_conifer";
    case TreeKind::Cactus:
        return "tree_cactus";
    case TreeKind::Shrub:
        break;
    }
    return "tree_shrub";
}

const char* PropMeshName(PropKind kind) {
    switch (kind) {
    case PropKind::Rock:
        return "prop_rock";
    case PropKind::Haystack:
        return "prop_haystack";
    case PropKind::Fence:
        return "prop_fence";
    case PropKind::Farmhouse:
        return "prop_farmhouse";
    case PropKind::Barn:
        return "prop_barn";
    case PropKind::Pole:
        break;
    }
    return "prop_pole";
}

// Runs for the near and the far half alike; the checks save building a mesh again that the library
// already holds.
void RegisterGrowthMeshes() {
    MeshLibrary& library = MeshLibrary::Get();
    for (TreeKind kind :
         {TreeKind::Broadleaf, TreeKind::Conifer, TreeKind::SnowConifer, TreeKind::Cactus, TreeKind::Shrub}) {
        if (!library.HasMesh(TreeMeshName(kind))) {
            library.AddMesh(TreeMeshName(kind), scene_mesh::TreeMesh(kind));
        }
    }
    for (PropKind kind :
         {PropKind::Rock, PropKind::Haystack, PropKind::Fence, PropKind::Pole, PropKind::Farmhouse, PropKind::Barn}) {
        if (!library.HasMesh(PropMeshName(kind))) {
            library.AddMesh(PropMeshName(kind), scene_mesh::PropMesh(kind));
        }
    }
}

// One object per kind of tree or prop holding every place of that kind: the renderer draws each 64 m square's
// places as one instanced batch, the mesh data exists once, and the world does not carry an object per tree.
class Growth {
public:
    explicit Growth(Transform& root) : root_(root) {}

    // The first place of a mesh name creates its object and fixes layer, material and shadows;
    // later calls only add a place and ignore those three arguments. Callers must therefore pass
    // the same settings for the same mesh.
    void Place(const char* mesh, const Vector3& position, float yaw, float scale, int layer,
               const std::shared_ptr<Material>& material, bool shadows) {
        // A new name starts as a null pointer in the map, and the reference writes the created
        // component back into that entry.
        MeshInstances*& kind = kinds_[mesh];
        if (kind == nullptr) {
            GameObject& object = GameObject::Create(mesh, &root_);
            object.SetLayer(layer);
            kind = &object.AddComponent<MeshInstances>();
            kind->mesh = mesh;
            kind->material = material;
            kind->castShadows = shadows;
        }
        kind->Add(position, yaw, scale);
    }

private:
    Transform& root_;
    std::map<std::string, MeshInstances*> kinds_;
};

void PlaceGrowth(Transform& root, const SceneryDescription& scenery, bool extra, const scene_mesh::Materials& m) {
    RegisterGrowthMeshes();
    Growth growth(root);
    for (const Tree& tree : scenery.trees) {
        if (tree.extra == extra) {
            growth.Place(TreeMeshName(tree.kind), tree.position, tree.yaw_degrees, tree.scale,
                         ContentLayers::kVegetation, m.plain, !extra);
        }
    }
    for (const Prop& prop : scenery.props) {
        if (prop.extra != extra) {
            continue;
        }
        // Farm buildings are buildings: textured walls, their layer and shadows.
        const bool building = prop.kind == PropKind::Farmhouse || prop.kind == PropKind::Barn;
        growth.Place(PropMeshName(prop.kind), prop.position, prop.yaw_degrees, prop.scale,
                     building ? ContentLayers::kExtraBuildings : ContentLayers::kStreetObjects,
                     building ? m.facade : m.plain, building);
    }
}

} // namespace

// The palette is complete before a worker starts and is only read afterwards, and each slot of the
// presized result belongs to one worker, so no lock is needed.
TerrainMeshes MakeTerrainMeshes(const SceneryDescription& scenery) {
    const GroundPalette palette(scenery);
    TerrainMeshes meshes(scenery.terrain.size());
    // Tiles are independent: a few workers take every n-th one.
    const std::size_t workers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(meshes.size(), 1));
    // An unknown core count is reported as 0 and becomes one worker. With 4 workers and 10 tiles,
    // the second worker takes tiles 1, 5 and 9.
    std::vector<std::future<void>> running;
    for (std::size_t first = 0; first < workers; ++first) {
        // `first` is copied because the loop changes it while the worker runs; the rest can be
        // held by reference, since the function waits for the workers before it returns.
        running.push_back(std::async(std::launch::async, [&, first] {
            for (std::size_t i = first; i < meshes.size(); i += workers) {
                meshes[i] = std::make_shared<const MeshData>(TileMesh(scenery.terrain[i], palette));
            }
        }));
    }
    for (std::future<void>& worker : running) {
        worker.get();
    }
    return meshes;
}

GameObject* BuildNearScenery(Scene& scene, const SceneryDescription& scenery, const TerrainMeshes* terrain) {
    GameObject& root = scene.CreateGameObject("Scenery");
    const scene_mesh::Materials materials = scene_mesh::Materials::Make();
    const TerrainMeshes made_here = terrain != nullptr ? TerrainMeshes{} : MakeTerrainMeshes(scenery);
    const TerrainMeshes& meshes = terrain != nullptr ? *terrain : made_here;
    // Stopping at the shorter list keeps a `terrain` with too few meshes from being read past its
    // end; tiles beyond it get no object.
    for (std::size_t i = 0; i < scenery.terrain.size() && i < meshes.size(); ++i) {
        const TerrainTile& tile = scenery.terrain[i];
        const std::string name = "terrain_" + std::to_string(static_cast<int>(std::lround(tile.origin.x / tile.size))) +
                                 "_" + std::to_string(static_cast<int>(std::lround(tile.origin.y / tile.size)));
        MeshLibrary::Get().AddMesh(name, meshes[i]);
        GameObject& object = GameObject::Create(name, &root.transform());
        object.SetLayer(ContentLayers::kTerrain);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.isStatic = true;
        renderer.castShadows = false;
        renderer.mesh = name;
        renderer.SetSharedMaterial(materials.plain);
    }
    ChunkedMesh water;
    for (const River& river : scenery.rivers) {
        // Each stretch between two points is a ribbon of its own, because a piece joins the square
        // of its first vertex: a whole river added at once would land in a single square.
        for (std::size_t i = 1; i < river.path.size(); ++i) {
            water.AddWorld(
                scene_mesh::Ribbon({river.path[i - 1], river.path[i]}, river.width, 0.0f, Color::White(), 10.0f));
        }
    }
    water.Emit(root.transform(), "river", materials.water, ContentLayers::kTerrain, false);
    PlaceGrowth(root.transform(), scenery, false, materials);
    return &root;
}

GameObject* BuildMapBScenery(Scene& scene, const CityDescription& cities, const SceneryDescription& scenery) {
    GameObject& root = scene.CreateGameObject("MapB_Scenery");
    // The later steps hold `materials` by value, since this local may be gone when they run;
    // `root` and the descriptions are references to objects that live on.
    const scene_mesh::Materials materials = scene_mesh::Materials::Make();
    // Two parts, each a frame's work when the far half streams in behind a running game; the world outlives both.
    SceneManager::Later("building the far buildings", [&root, &cities, materials] {
        ChunkedMesh buildings;
        for (const Building& building : cities.buildings) {
            if (building.extra) {
                buildings.Add(scene_mesh::BuildingMesh(building), building.position, building.yaw_degrees,
                              Vector3(1.0f), building.color);
            }
        }
        buildings.Emit(root.transform(), "mapb_buildings", materials.facade, ContentLayers::kExtraBuildings, true);
    });
    SceneManager::Later("planting the far scenery",
                        [&root, &scenery, materials] { PlaceGrowth(root.transform(), scenery, true, materials); });
    return &root;
}

} // namespace rh
