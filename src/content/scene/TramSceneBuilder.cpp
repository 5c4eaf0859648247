/*
 * Builds a tram line as one object tree: a ground slab, the route's waypoints, the stops, one
 * signal and the tram with its driver. Stops and signal poles go into a shared merged mesh that is
 * emitted once both have added their pieces, while lamps and volumes stay separate objects. The
 * route comes before the tram, which is set on it and whose driver is given the same waypoints.
 */
#include "content/scene/TramSceneBuilder.h"

#include "content/scene/CitySceneBuilder_Parts.h"
#include "content/scene/ContentLayers.h"
#include "content/traffic/TramTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "railway/Semafor.h"
#include "railway/SemaforPart.h"
#include "train/Tram.h"

#include <string>

namespace rh {

namespace {

using scene_mesh::BaseBox;
using scene_mesh::DirectionOf;

constexpr float kSignalHeight = 4.0f;
const Color kPoleGrey(0.3f, 0.32f, 0.34f);

// The pole mesh is made once and copied into `street` for each head. The lamps become objects of
// their own because a part of a merged mesh could not be switched on and off.
void AddSignal(GameObject& root, const TrafficLight& light, const scene_mesh::Materials& materials,
               scene_mesh::ChunkedMesh& street, TramSceneLine& made) {
    MeshData pole = scene_mesh::Pole(kSignalHeight, 0.14f, kPoleGrey);
    pole.Append(BaseBox(Vector3(0.5f, 1.2f, 0.3f), Color(0.12f, 0.12f, 0.12f)),
                Vector3(0.0f, kSignalHeight - 0.6f, 0.0f));
    GameObject& signal = city_scene::AddMarker(root.transform(), "Semafor", light.center);
    auto& lights = signal.AddComponent<Semafor>();
    lights.greenTime = light.green_time;
    for (std::size_t h = 0; h < light.heads.size(); ++h) {
        const SignalHead& head = light.heads[h];
        street.Add(pole, head.pole, head.yaw_degrees);
        GameObject& part =
            city_scene::AddVolume(signal.transform(), "SemaforPart_" + std::to_string(h), head.volume, "semaforOff");
        auto& signal_head = part.AddComponent<SemaforPart>();
        // Heads are added in the order of `light.heads`, so the number in a part's name is also
        // its index here.
        lights.semafoare.emplace_back(&signal_head);
        // The housing is 0.3 m deep, so its front lies 0.15 m from the pole's axis; 0.18 m puts
        // the lamps 3 cm ahead of it.
        const Vector3 face = head.pole + DirectionOf(head.yaw_degrees) * 0.18f;
        const std::pair<const char*, float> lamps[] = {{"red", 0.3f}, {"yellow", 0.7f}, {"green", 1.1f}};
        for (const auto& [colour, drop] : lamps) {
            GameObject& lamp = city_scene::AddMovingMesh(part.transform(), colour, std::string("city_lamp_") + colour,
                                                         materials.plain, ContentLayers::kStreetObjects);
            lamp.transform().SetPosition(face + Vector3(0.0f, kSignalHeight - drop - 0.15f, 0.0f));
            lamp.transform().SetEulerAngles(Vector3(0.0f, head.yaw_degrees, 0.0f));
            // A `std::string` compares by content, where `==` on two bare `const char*` would
            // compare addresses.
            const std::string shade = colour;
            lamp.SetActive(shade == "red");
            auto& head_lamps = shade == "red"      ? signal_head.reds
                               : shade == "yellow" ? signal_head.yellows
                                                   : signal_head.greens;
            head_lamps.emplace_back(&lamp);
        }
    }
    made.signal = &signal;
}

void AddStops(GameObject& root, const TramLine& line, scene_mesh::ChunkedMesh& street) {
    MeshData shelter = BaseBox(Vector3(0.1f, 2.4f, 4.0f), Color(0.35f, 0.55f, 0.6f));
    shelter.Append(BaseBox(Vector3(1.4f, 0.1f, 4.4f), Color(0.25f, 0.3f, 0.32f)), Vector3(0.55f, 2.4f, 0.0f));
    for (std::size_t s = 0; s < line.stops.size(); ++s) {
        const TramLine::Stop& stop = line.stops[s];
        city_scene::AddVolume(root.transform(), "tram_stop_" + std::to_string(s), stop.volume, "tram_stop");
        const BoxVolume& platform = stop.platform;
        Vector3 base = platform.center;
        // `BaseBox` grows upwards from its origin, so the centre is lowered to the platform's
        // underside: a centre at y = 0.15 with a height of 0.3 gives a base at 0.
        base.y -= platform.size.y * 0.5f;
        street.Add(BaseBox(platform.size, Color(0.72f, 0.7f, 0.66f)), base, platform.yaw_degrees);
        // The shelter stands at the platform's far edge from the rails.
        const Vector3 inward = DirectionOf(platform.yaw_degrees - 90.0f);
        // Adding the platform's height stands the shelter on its top surface. A platform 3 m wide
        // puts it 1.2 m from the centre, 0.3 m short of the edge.
        street.Add(shelter, base + inward * (platform.size.x * 0.5f - 0.3f) + Vector3(0.0f, platform.size.y, 0.0f),
                   platform.yaw_degrees + 180.0f);
    }
}

} // namespace

// The result can be shorter than `cities.tram_lines`, so the two must not be matched by index. A
// skipped line leaves a gap in the object names, which keep the line's own number.
std::vector<TramSceneLine> BuildTramLines(Scene& scene, const CityDescription& cities) {
    std::vector<TramSceneLine> lines;
    const scene_mesh::Materials materials = scene_mesh::Materials::Make();
    for (std::size_t i = 0; i < cities.tram_lines.size(); ++i) {
        const TramLine& line = cities.tram_lines[i];
        if (line.waypoints.size() < 2) {
            continue;
        }
        TramSceneLine made;
        GameObject& root = scene.CreateGameObject("TramLine_" + std::to_string(i));
        made.root = &root;
        // The streets are solid only under their asphalt: the loop gets its own slab.
        GameObject& ground =
            city_scene::AddMarker(root.transform(), "tram_ground", line.ground.center, line.ground.yaw_degrees);
        ground.SetLayer(ContentLayers::kRoads);
        ground.AddComponent<BoxCollider>().size = line.ground.size;

        const TramRoute route = PlaceTramRoute(line.waypoints, &root.transform());
        scene_mesh::ChunkedMesh street;
        AddStops(root, line, street);
        AddSignal(root, line.signal, materials, street, made);
        street.Emit(root.transform(), "tram_street", materials.plain, ContentLayers::kStreetObjects, false);

        GameObject* tram = PlaceTramOnRoute(route);
        // Without a tram the ground, stops and signal remain in the scene, but the line is not
        // returned.
        if (tram == nullptr) {
            continue;
        }
        tram->transform().SetParent(&root.transform());
        const TramRig rig = TramRigOf(*tram);
        auto& driver = tram->AddComponent<Tram>();
        driver.rigidbody = rig.rigidbody;
        driver.ray_F = rig.ray_F;
        // One bit per layer: cars, bikes and walkers are in the mask, while the road slab under
        // the tram is not.
        driver.myLayerMask =
            (1u << ContentLayers::kCars) | (1u << ContentLayers::kBikes) | (1u << ContentLayers::kWalkers);
        for (Transform* waypoint : route.waypoints) {
            driver.waypoints.emplace_back(waypoint);
        }
        made.tram = tram;
        made.driver = &driver;
        lines.push_back(made);
    }
    return lines;
}

} // namespace rh
