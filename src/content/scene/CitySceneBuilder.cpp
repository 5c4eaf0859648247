/*
 * Turns a city description into scene objects. Roads, kerbs, street lights and buildings are
 * gathered into chunked meshes that are emitted under one "Cities" root, while whatever must
 * switch, move or be looked up later becomes an object of its own through AddVolume, AddMarker and
 * AddMovingMesh. BuildRoadControls adds to two of the same meshes, so emitting comes last.
 * AddRoadNavColliders stands apart and makes collision surfaces from the same road ribbons.
 */
#include "content/scene/CitySceneBuilder.h"

#include "content/scene/CitySceneBuilder_Parts.h"
#include "content/scene/ContentLayers.h"
#include "content/scene/SceneryBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace rh {

namespace city_scene {

namespace {

using scene_mesh::ChunkedMesh;

// Long roads are cut into pieces no longer than a chunk, so each piece culls with its own square.
std::vector<std::vector<Vector3>> SplitPath(const std::vector<Vector3>& path, float max_length) {
    // The path must hold at least one point, as its first is read unchecked; both callers skip
    // ribbons with fewer than two.
    std::vector<std::vector<Vector3>> pieces;
    std::vector<Vector3> piece{path.front()};
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += glm::length(path[i] - path[i - 1]);
        piece.push_back(path[i]);
        // A cut falls on the first path point at or past the limit, never between points: with
        // points 25 apart and a limit of 60, a piece ends at 75. The last point never starts a new
        // piece, which would hold that point alone.
        if (length >= max_length && i + 1 < path.size()) {
            pieces.push_back(piece);
            // The next piece starts with the point that ended this one, so the two surfaces meet
            // without a gap.
            piece = {path[i]};
            length = 0.0f;
        }
    }
    if (piece.size() > 1) {
        pieces.push_back(piece);
    }
    return pieces;
}

void BuildRoads(const CityDescription& cities, ChunkedMesh& asphalt, ChunkedMesh& markings, ChunkedMesh& sidewalks) {
    const Color white(0.95f, 0.95f, 0.92f);
    const Color yellow(0.95f, 0.8f, 0.2f);
    for (const RoadRibbon& ribbon : cities.ribbons) {
        if (ribbon.path.size() < 2) {
            continue;
        }
        for (const std::vector<Vector3>& piece : SplitPath(ribbon.path, 60.0f)) {
            asphalt.AddWorld(scene_mesh::Ribbon(piece, ribbon.width, 0.05f, Color::White(), 8.0f));
            if (!ribbon.markings) {
                continue;
            }
            // The edge lines run 0.35 inside the road's border: a road 7 wide has them at 3.15 on
            // either side of the middle.
            const float edge = ribbon.width * 0.5f - 0.35f;
            markings.AddWorld(scene_mesh::Dashes(piece, edge, 1000.0f, 0.0f, 0.15f, 0.08f, white));
            markings.AddWorld(scene_mesh::Dashes(piece, -edge, 1000.0f, 0.0f, 0.15f, 0.08f, white));
            // A highway gets two unbroken yellow lines, 0.15 to each side of the middle; other
            // roads get one broken white line.
            if (ribbon.highway) {
                markings.AddWorld(scene_mesh::Dashes(piece, 0.15f, 1000.0f, 0.0f, 0.12f, 0.08f, yellow));
                markings.AddWorld(scene_mesh::Dashes(piece, -0.15f, 1000.0f, 0.0f, 0.12f, 0.08f, yellow));
            } else {
                markings.AddWorld(scene_mesh::Dashes(piece, 0.0f, 3.0f, 5.0f, 0.15f, 0.08f, white));
            }
        }
    }
    // Kerbed slabs a hand's height above the road.
    const std::vector<Vector2> kerb = {
        {-1.5f, 0.0f}, {-1.5f, kSidewalkKerbHeight}, {1.5f, kSidewalkKerbHeight}, {1.5f, 0.0f}};
    for (const SidewalkStrip& strip : cities.sidewalk_strips) {
        std::vector<Vector2> profile = kerb;
        for (Vector2& p : profile) {
            // The kerb profile is drawn 3 wide, so a strip 2 wide scales its sides from 1.5 to 1.
            // Only x is scaled; the kerb keeps its height.
            p.x *= strip.width / 3.0f;
        }
        for (std::size_t i = 1; i < strip.path.size(); ++i) {
            // Each side on its own, overlapping at the corners, so the corners stay square.
            const Vector3 along = glm::normalize(strip.path[i] - strip.path[i - 1]) * (strip.width * 0.5f);
            // Both ends reach half the strip's width past their points, which fills the square at
            // a bend. Two successive points must differ, or the side has no direction to
            // normalise.
            sidewalks.AddWorld(ProceduralMesh::Extrude(profile, {strip.path[i - 1] - along, strip.path[i] + along},
                                                       Color(0.72f, 0.72f, 0.7f), 4.0f));
        }
    }
}

// Builds the lamp once and adds a copy per light. The 1.6 long arm is shifted by 0.8 so that it
// starts at the pole, and the head hangs near its far end at 1.5; the light's yaw therefore
// decides which way the arm reaches.
void BuildStreetLights(const CityDescription& cities, ChunkedMesh& street) {
    MeshData lamp = scene_mesh::Pole(6.5f, 0.18f, Color(0.35f, 0.37f, 0.4f));
    MeshData arm = scene_mesh::BaseBox(Vector3(0.12f, 0.12f, 1.6f), Color(0.35f, 0.37f, 0.4f));
    lamp.Append(arm, Vector3(0.0f, 6.4f, 0.8f));
    // The lamp head is brighter than white: the renderer lights it up after dark.
    lamp.Append(scene_mesh::BaseBox(Vector3(0.4f, 0.15f, 0.6f), Color(1.5f, 1.4f, 1.1f)), Vector3(0.0f, 6.25f, 1.5f));
    for (const StreetLight& light : cities.street_lights) {
        street.Add(lamp, light.position, light.yaw_degrees);
    }
}

} // namespace

// The box's centre and yaw are set as world values after parenting, so descriptions stay in world
// coordinates even under a turned parent.
GameObject& AddVolume(Transform& parent, const std::string& name, const BoxVolume& box, const std::string& tag) {
    GameObject& object = GameObject::Create(name, &parent);
    object.transform().SetPosition(box.center);
    object.transform().SetEulerAngles(Vector3(0.0f, box.yaw_degrees, 0.0f));
    object.SetTag(tag);
    auto& collider = object.AddComponent<BoxCollider>();
    collider.isTrigger = true;
    collider.size = box.size;
    return object;
}

GameObject& AddMarker(Transform& parent, const std::string& name, const Vector3& position, float yaw_degrees) {
    GameObject& object = GameObject::Create(name, &parent);
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(Vector3(0.0f, yaw_degrees, 0.0f));
    return object;
}

// The mesh is given by its library name, so instances share one shape; the caller places the
// object afterwards.
GameObject& AddMovingMesh(Transform& parent, const std::string& name, const std::string& mesh,
                          const std::shared_ptr<Material>& material, int layer) {
    GameObject& object = GameObject::Create(name, &parent);
    object.SetLayer(layer);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.castShadows = false;
    renderer.SetSharedMaterial(material);
    return object;
}

} // namespace city_scene

CitySceneObjects BuildCityScenery(Scene& scene, const CityDescription& cities, const SceneryDescription& scenery) {
    // Only the city's objects are returned; the near scenery is built but not reported.
    CitySceneObjects made = BuildCities(scene, cities);
    BuildNearScenery(scene, scenery);
    return made;
}

CitySceneObjects BuildCities(Scene& scene, const CityDescription& cities) {
    using namespace city_scene;
    CitySceneObjects made;
    GameObject& root = scene.CreateGameObject("Cities");
    made.root = &root;
    const scene_mesh::Materials materials = scene_mesh::Materials::Make();

    // These collect geometry from the whole city first, so objects that share a material end up
    // merged instead of drawn one by one.
    ChunkedMesh asphalt, markings, sidewalks, street, buildings;
    BuildRoads(cities, asphalt, markings, sidewalks);
    BuildStreetLights(cities, street);
    for (const Building& building : cities.buildings) {
        if (!building.extra) {
            // The colour goes in with each placement, which lets differently coloured buildings
            // share the one facade material.
            buildings.Add(scene_mesh::BuildingMesh(building), building.position, building.yaw_degrees, Vector3(1.0f),
                          building.color);
        }
    }
    // Must run before the meshes are emitted: it adds poles and signs to `street` and zebra
    // stripes to `markings`.
    BuildRoadControls(root.transform(), cities, materials, street, markings, made);

    asphalt.Emit(root.transform(), "city_asphalt", materials.asphalt, ContentLayers::kRoads, false);
    markings.Emit(root.transform(), "city_markings", materials.plain, ContentLayers::kRoads, false);
    sidewalks.Emit(root.transform(), "city_sidewalks", materials.plain, ContentLayers::kRoads, false);
    street.Emit(root.transform(), "city_street", materials.plain, ContentLayers::kStreetObjects, false);
    buildings.Emit(root.transform(), "city_buildings", materials.facade, ContentLayers::kCityBuildings, true);
    return made;
}

void AddRoadNavColliders(GameObject& nav_surface, const CityDescription& cities) {
    // Counts across all ribbons, so each piece gets a name of its own.
    int made = 0;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        if (ribbon.path.size() < 2) {
            continue;
        }
        // Cut far more coarsely than the drawn roads, as these pieces are not rendered and have no
        // culling to serve. The ribbon takes the same width and height arguments as the asphalt,
        // which keeps the collision surface on the visible one.
        for (const std::vector<Vector3>& piece : city_scene::SplitPath(ribbon.path, 250.0f)) {
            const MeshData surface = scene_mesh::Ribbon(piece, ribbon.width, 0.05f, Color::White(), 8.0f);
            GameObject& object = GameObject::Create("road_nav_" + std::to_string(made++), &nav_surface.transform());
            object.SetLayer(ContentLayers::kRoads);
            auto& collider = object.AddComponent<MeshCollider>();
            collider.isTrigger = true;
            collider.sharedMesh = CollisionMesh::Create(surface.positions, surface.indices);
        }
    }
}

} // namespace rh
