/*
 * Builds a fixed showcase scene that puts the renderer's features to work together: tiled ground,
 * a looped track, instanced buildings, particles, a projected light, a second camera drawing into
 * a texture, and a HUD. `BuildRenderDemo` first registers the generated meshes by name, then
 * creates objects that refer to them by those names. `HillHeight` and `TrackPoint` are the shared
 * source of positions, so whatever is placed with them follows the same ground. Once built, two
 * small components keep it moving: one circles the main camera, the other feeds the map texture to
 * the HUD.
 */
#include "content/RenderDemo.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Polyline.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiRoot.h"
#include "platform/weather/WeatherSystem.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rh {

namespace {

// The ground is centred on the origin, so it spans -256 to 256 on both axes.
constexpr float kTerrainSize = 512.0f;
// In tiles like the game's ground, so the tiles behind the eye or past the fog are left out.
constexpr int kTerrainTiles = 4;
// Seventeen vertices bound sixteen cells, and 16 * 8 m gives the 128 m tile.
constexpr int kTileVertices = 17; // 8 m cells
constexpr float kTrackRadius = 170.0f;
// Carries the route line alone: the main camera skips this layer, and the overhead camera draws
// it.
constexpr int kMapLayer = 16;
// Buildings are left off the overhead map (it shows the ground, the track and the route) and end at a draw distance
// inside the fog.
constexpr int kBuildingLayer = 9;
constexpr float kBuildingDistance = 480.0f;

// The two terms add up to at most 8.5 either way, which the ground's colour ramp from -8 to 8
// relies on.
float HillHeight(float x, float z) {
    return 6.0f * std::sin(x * 0.013f) * std::cos(z * 0.011f) + 2.5f * std::sin((x + z) * 0.031f);
}

// A fixed hash so the demo looks the same whatever the seed (it is a benchmark, not a game).
float Hash01(std::uint32_t i, std::uint32_t salt) {
    // Unsigned arithmetic wraps on overflow, so the result is the same on every platform. `salt`
    // gives one building several unrelated values, and keeping 24 bits lets the float hold the
    // number exactly; the result runs from 0 to 1, both included.
    std::uint32_t h = i * 0x9E3779B1u + salt * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float TileCorner(int tile) {
    // The four tiles start at -256, -128, 0 and 128.
    return static_cast<float>(tile) * kTerrainSize / static_cast<float>(kTerrainTiles) - kTerrainSize * 0.5f;
}

std::string TerrainTileName(int tile_x, int tile_z) {
    return "demo_terrain_" + std::to_string(tile_x) + "_" + std::to_string(tile_z);
}

// The track is an ellipse, 170 along x and 136 along z, lifted 0.4 above the hills. The building
// placement repeats this shape in its own formula, so change both together.
Vector3 TrackPoint(float angle) {
    const float x = std::cos(angle) * kTrackRadius;
    const float z = std::sin(angle) * kTrackRadius * 0.8f;
    return Vector3(x, HillHeight(x, z) + 0.4f, z);
}

/// Circles the camera slowly about the middle of the scene, looking at it, so every frame sees a new view.
class DemoOrbit : public Component {
public:
    void Update() override {
        // At 0.15 radians a second one lap takes about 42 seconds.
        const float angle = static_cast<float>(Time::time()) * 0.15f;
        const Vector3 eye(std::cos(angle) * 230.0f, 45.0f, std::sin(angle) * 230.0f);
        transform().SetPosition(eye);
        transform().LookAt(Vector3(0.0f, 0.0f, 0.0f));
    }
};

/// Shows the map camera's texture in the HUD once the renderer has made it.
class DemoMapView : public Component {
public:
    void Update() override {
        if (auto* widget = gameObject().GetComponent<TextureWidget>()) {
            // Asked for every frame, so it does not matter that the HUD exists before the texture
            // does. The name has to match the overhead camera's `targetTexture`.
            widget->texture_id = RenderWorld::Get().TargetHandle("Minimap");
        }
    }
};

std::shared_ptr<Material> MakeMaterial(const char* name, const char* texture, const Color& color) {
    auto material = std::make_shared<Material>(name);
    material->main_texture = texture;
    material->SetColor(color);
    return material;
}

void BuildMeshes() {
    MeshLibrary& library = MeshLibrary::Get();
    // One unit cube serves all buildings; each object's scale gives it its size, which lets them
    // share a mesh.
    library.AddMesh("demo_box", ProceduralMesh::Box(Vector3(1.0f)));
    const float tile = kTerrainSize / static_cast<float>(kTerrainTiles);
    const float cell = tile / static_cast<float>(kTileVertices - 1);
    for (int tile_z = 0; tile_z < kTerrainTiles; ++tile_z) {
        for (int tile_x = 0; tile_x < kTerrainTiles; ++tile_x) {
            std::vector<float> heights;
            for (int z = 0; z < kTileVertices; ++z) {
                for (int x = 0; x < kTileVertices; ++x) {
                    // Neighbouring tiles both sample their common edge: the last column of tile 0
                    // lies at -256 + 16 * 8 = -128, where tile 1 starts. Equal positions give
                    // equal heights, so no crack opens between them. Rows go along x first, then
                    // z.
                    heights.push_back(HillHeight(TileCorner(tile_x) + static_cast<float>(x) * cell,
                                                 TileCorner(tile_z) + static_cast<float>(z) * cell));
                }
            }
            library.AddMesh(TerrainTileName(tile_x, tile_z),
                            ProceduralMesh::Heightfield(kTileVertices, kTileVertices, cell, heights, [](float h) {
                                // Low ground at -8 is green and high ground at 8 is a pale
                                // grey-brown; height 0 gives an even mix.
                                return Color::Lerp(Color(0.45f, 0.6f, 0.3f), Color(0.7f, 0.68f, 0.6f),
                                                   (h + 8.0f) / 16.0f);
                            }));
        }
    }
    std::vector<Vector3> path;
    // The inclusive end makes 257 points, the last falling on the first, which closes the loop.
    for (int i = 0; i <= 256; ++i) {
        path.push_back(TrackPoint(static_cast<float>(i) / 256.0f * 6.2831853f));
    }
    // Ballast bed with sleepers (the texture), listed left to right over the top.
    const std::vector<Vector2> bed = {{-2.2f, -0.4f}, {-1.6f, 0.0f}, {1.6f, 0.0f}, {2.2f, -0.4f}};
    library.AddMesh("demo_track", ProceduralMesh::Extrude(bed, path, Color::White(), 2.0f));
    const std::vector<Vector2> rail = {{-0.05f, 0.0f}, {-0.05f, 0.15f}, {0.05f, 0.15f}, {0.05f, 0.0f}};
    MeshData rails;
    // Shifts the same profile to either side of the centre line, so the rails' middles lie 1.44
    // apart. Both go into one mesh and need only one object.
    for (float gauge : {-0.72f, 0.72f}) {
        std::vector<Vector2> shifted = rail;
        for (Vector2& p : shifted) {
            p.x += gauge;
        }
        rails.Append(ProceduralMesh::Extrude(shifted, path, Color(0.55f, 0.55f, 0.6f)));
    }
    library.AddMesh("demo_rails", std::move(rails));
}

// Leaves the object at its default place and hands it back, so the caller can position, scale or
// layer it. The material is shared, not copied: changing it later affects every object that uses
// it.
GameObject& AddMesh(Scene& scene, const char* name, const char* mesh, std::shared_ptr<Material> material,
                    bool is_static) {
    GameObject& object = scene.CreateGameObject(name);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.isStatic = is_static;
    renderer.SetSharedMaterial(std::move(material));
    return object;
}

// Both widgets are children of the object holding `UiRoot`, and each is placed by a corner anchor
// plus an offset from it.
void BuildHud(Scene& scene) {
    GameObject& root = scene.CreateGameObject("DemoHud");
    root.AddComponent<UiRoot>();
    GameObject& map = GameObject::Create("MinimapView", &root.transform());
    auto& picture = map.AddComponent<TextureWidget>();
    picture.width = 240.0f;
    picture.height = 240.0f;
    picture.anchor = UiAnchor::TopRight;
    picture.anchor_offset = Vector2(-130.0f, -130.0f);
    map.AddComponent<DemoMapView>();
    GameObject& title = GameObject::Create("CityLabel", &root.transform());
    auto& label = title.AddComponent<Label>();
    label.width = 400.0f;
    label.height = 48.0f;
    label.anchor = UiAnchor::TopLeft;
    label.anchor_offset = Vector2(220.0f, -40.0f);
    label.SetText("北京 — 上海 120 km");
}

} // namespace

void BuildRenderDemo(Scene& scene, int box_count) {
    BuildMeshes();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(100.0f);
    RenderSettings::SetFogEndDistance(500.0f);

    GameObject& sky = scene.CreateGameObject("Sky");
    auto& weather = sky.AddComponent<WeatherSystem>();
    // Time stands still at half past ten, so the light does not change between runs or during one.
    weather.advance_time = false;
    weather.SetHour(10.5f);
    auto& sun = sky.AddComponent<Light>();
    sun.shadows = LightShadows::Soft;

    const std::shared_ptr<Material> ground = MakeMaterial("Terrain", "grass", Color::White());
    for (int tile_z = 0; tile_z < kTerrainTiles; ++tile_z) {
        for (int tile_x = 0; tile_x < kTerrainTiles; ++tile_x) {
            GameObject& terrain = AddMesh(scene, "Terrain", TerrainTileName(tile_x, tile_z).c_str(), ground, true);
            // The height y stays 0 because the hills are already in the mesh, whose vertices count
            // from the tile's corner.
            terrain.transform().SetPosition(Vector3(TileCorner(tile_x), 0.0f, TileCorner(tile_z)));
            // The ground takes shadows but casts none worth a pass over the whole map: its hills are gentle.
            terrain.GetComponent<MeshRenderer>()->castShadows = false;
        }
    }
    AddMesh(scene, "Track", "demo_track", MakeMaterial("Ballast", "sleepers", Color::White()), true);
    AddMesh(scene, "Rails", "demo_rails", MakeMaterial("Rail", "", Color::White()), true);

    // Buildings off the track: a few materials so the boxes fall into several instanced batches.
    const std::shared_ptr<Material> facades[] = {
        MakeMaterial("FacadeA", "windows", Color(0.95f, 0.9f, 0.85f)),
        MakeMaterial("FacadeB", "windows", Color(0.8f, 0.85f, 0.95f)),
        MakeMaterial("FacadeC", "windows", Color(0.95f, 0.8f, 0.7f)),
    };
    for (int i = 0; i < box_count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        float x = (Hash01(index, 1) - 0.5f) * (kTerrainSize - 20.0f);
        float z = (Hash01(index, 2) - 0.5f) * (kTerrainSize - 20.0f);
        // Measures where the spot lies relative to the track's ellipse: 1 is on the centre line,
        // less is inside. The factor 0.64 is the square of the 0.8 by which `TrackPoint` flattens
        // the circle.
        const float ring =
            std::sqrt((x * x) / (kTrackRadius * kTrackRadius) + (z * z) / (0.64f * kTrackRadius * kTrackRadius));
        // Spots within 6 % of the line move outwards by 15 %. Even the innermost, at 0.94, ends at
        // 0.94 * 1.15 = 1.08 and so clears the band.
        if (std::abs(ring - 1.0f) < 0.06f) {
            x *= 1.15f; // keep the track clear
            z *= 1.15f;
        }
        const Vector3 size(4.0f + 8.0f * Hash01(index, 3), 4.0f + 18.0f * Hash01(index, 4),
                           4.0f + 8.0f * Hash01(index, 5));
        // The remainder must match the number of facades above; a fourth one needs `% 4` to be
        // used.
        GameObject& box = AddMesh(scene, "Building", "demo_box", facades[i % 3], true);
        box.SetLayer(kBuildingLayer);
        // Half the height lifts the box's centre so that it stands on the ground, and the extra
        // 0.5 sinks it a little so a slope leaves less of a gap under its edges.
        box.transform().SetPosition(Vector3(x, HillHeight(x, z) + size.y * 0.5f - 0.5f, z));
        box.transform().SetEulerAngles(Vector3(0.0f, Hash01(index, 6) * 90.0f, 0.0f));
        box.transform().SetLocalScale(size);
    }

    GameObject& steam = scene.CreateGameObject("Steam");
    steam.transform().SetPosition(TrackPoint(0.0f) + Vector3(0.0f, 4.0f, 0.0f));
    auto& particles = steam.AddComponent<ParticleSystem>();
    // At 40 particles a second living 3 seconds, about 120 are in the air once the plume is
    // steady.
    particles.emission.rate_over_time = 40.0f;
    particles.start_lifetime = 3.0f;
    particles.start_size = 2.5f;
    particles.start_color = Color(0.9f, 0.9f, 0.92f, 0.6f);

    GameObject& headlight = scene.CreateGameObject("Headlight");
    headlight.transform().SetPosition(TrackPoint(0.3f) + Vector3(0.0f, 4.0f, 0.0f));
    // A pitch of 60 degrees points the beam steeply down at the track.
    headlight.transform().SetEulerAngles(Vector3(60.0f, 0.0f, 0.0f));
    auto& pool = headlight.AddComponent<Projector>();
    pool.farClipPlane = 30.0f;
    pool.fieldOfView = 40.0f;
    pool.material = MakeMaterial("Pool", "", Color(1.0f, 0.95f, 0.8f, 0.8f));

    GameObject& eye = scene.CreateGameObject("Main Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<Camera>();
    // The farthest ground corner is at most about 600 from the circling eye, so this plane cuts
    // nothing off; fog has closed the view by 500 anyway.
    camera.farClipPlane = 800.0f;
    camera.SetLayerDrawn(kMapLayer, false);
    camera.layerCullDistances[kBuildingLayer] = kBuildingDistance;
    eye.AddComponent<DemoOrbit>();

    GameObject& overhead = scene.CreateGameObject("MinimapCamera");
    overhead.transform().SetPosition(Vector3(0.0f, 1600.0f, 0.0f));
    overhead.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    auto& map_camera = overhead.AddComponent<Camera>();
    map_camera.orthographic = true;
    map_camera.orthographicSize = 220.0f;
    map_camera.nearClipPlane = 1.0f;
    // From a height of 1600 this reaches down to -100, below the lowest valley.
    map_camera.farClipPlane = 1700.0f;
    map_camera.targetTexture = "Minimap";
    map_camera.targetWidth = 256;
    map_camera.targetHeight = 256;
    // The ground lies about 1600 away, far past the fog's end at 500, and would vanish in it.
    map_camera.allowFog = false;
    map_camera.SetLayerDrawn(kBuildingLayer, false);
    // Every third frame (twenty times a second at 60 fps) is plenty for a map; the main view gets the time saved.
    map_camera.targetRefreshInterval = 3;

    GameObject& route = scene.CreateGameObject("MinimapLine");
    route.SetLayer(kMapLayer);
    auto& line = route.AddComponent<Polyline>();
    // Half a turn only, so the route covers one side of the track.
    for (int i = 0; i <= 64; ++i) {
        Vector3 p = TrackPoint(static_cast<float>(i) / 64.0f * 3.1415926f);
        // Flat and high above the hills, yet 80 below the overhead camera, so no ground can hide
        // the line on the map.
        p.y = 1520.0f;
        line.points.push_back(p);
    }
    line.width = 6.0f;
    line.color = Color(1.0f, 0.85f, 0.1f);
    line.material = MakeMaterial("DashedLine", "dash", Color::White());
    // One dash pattern per 100 units of line, about 4.8 for this route. The length depends on the
    // points, so this has to follow the loop that adds them.
    line.material->SetFloat("_RepeatCount", line.Length() * 0.01f);

    BuildHud(scene);
}

} // namespace rh
