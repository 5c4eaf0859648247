#include "content/rig/GameplayRigBuild.h"
#include "frontend/FlyPanel.h"
#include "frontend/HideMouse.h"
#include "frontend/LightningBoltMobile.h"
#include "frontend/RandomLightningPosition.h"
#include "frontend/RandomWeather.h"
#include "frontend/Rotate.h"
#include "frontend/SetScrollSpeed.h"
#include "frontend/SunShaftPosition.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SunShafts.h"
#include "platform/weather/WeatherSystem.h"
#include "session/MainGameplay.h"

#include <array>
#include <memory>

namespace rh::rig {

namespace {

constexpr const char* kBoltMesh = "lightning_bolt";

// A jagged ribbon 70 m long hanging down from its origin, in two crossed planes and with both windings, so it
// reads from every side.
MeshData BoltMesh() {
    constexpr std::array<float, 11> kJag{0.0f, 2.5f, -1.5f, 3.5f, 1.0f, 4.5f, 2.0f, -0.5f, 3.0f, 1.5f, 4.0f};
    constexpr float kLength = 70.0f;
    constexpr float kHalfWidth = 0.35f;
    MeshData mesh;
    for (int plane = 0; plane < 2; ++plane) {
        const Vector3 across = plane == 0 ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
        const Vector3 jag_axis = plane == 0 ? Vector3(0.7f, 0, 0.7f) : Vector3(0.7f, 0, -0.7f);
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        for (std::size_t i = 0; i < kJag.size(); ++i) {
            const float y = -kLength * static_cast<float>(i) / static_cast<float>(kJag.size() - 1);
            const Vector3 centre = Vector3(0, y, 0) + jag_axis * kJag[i];
            for (float side : {-1.0f, 1.0f}) {
                mesh.positions.push_back(centre + across * (side * kHalfWidth));
                mesh.normals.emplace_back(0, 1, 0);
                mesh.colors.push_back(Color::White());
                mesh.uvs.emplace_back(side * 0.5f + 0.5f, static_cast<float>(i));
            }
        }
        for (std::uint32_t i = 0; i + 1 < kJag.size(); ++i) {
            const std::uint32_t a = first + i * 2;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            mesh.indices.insert(mesh.indices.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    return mesh;
}

std::shared_ptr<Material> BoltMaterial(const char* name, float brightness) {
    auto material = std::make_shared<Material>(name, "Unlit/Color");
    material->SetColor(Color(0.75f * brightness, 0.8f * brightness, brightness, 1.0f));
    return material;
}

} // namespace

void BuildWeatherEffects(GameplayRig& rig) {
    GameObject* weather_object = rig.Object("Weather");
    GameObject* clouds = rig.Object("Clouds");
    GameObject* camera = rig.Object("Main");
    WeatherSystem* weather = weather_object != nullptr ? weather_object->GetComponent<WeatherSystem>() : nullptr;
    if (weather == nullptr || clouds == nullptr || camera == nullptr) {
        return;
    }
    // The cloud layer turns slowly and drifts; the sky draws it (it has no mesh of its own).
    auto& cloud_renderer = clouds->AddComponent<MeshRenderer>();
    cloud_renderer.SetSharedMaterial(std::make_shared<Material>("clouds", "Sky/Clouds"));
    clouds->AddComponent<Rotate>().speed = Vector3(0.0f, 0.4f, 0.0f);
    clouds->AddComponent<SetScrollSpeed>().speed = 1.0f;
    weather->cloud_layer = &clouds->transform();

    GameObject& glow = Place(rig, SunShaftPosition::kSunGlow, {});
    weather->sun_glow = &glow.transform();
    camera->AddComponent<SunShafts>();
    camera->AddComponent<SunShaftPosition>();

    Place(rig, "RandomWeather", {}).AddComponent<RandomWeather>();

    // Where the storm strikes: a spot around the camera that moves every two seconds; each strike hangs a bolt
    // there that flickers and burns out.
    GameObject& strike = Place(rig, "Lightning", {}, &weather_object->transform());
    strike.AddComponent<RandomLightningPosition>();
    MeshLibrary& meshes = MeshLibrary::Get();
    if (!meshes.HasMesh(kBoltMesh)) {
        meshes.AddMesh(kBoltMesh, BoltMesh());
    }
    const auto bolt1 = BoltMaterial("lightningBolt1", 0.7f);
    const auto bolt2 = BoltMaterial("lightningBolt2", 1.0f);
    const auto bolt3 = BoltMaterial("lightningBolt3", 1.4f);
    const Ref<Transform> strike_spot = &strike.transform();
    const Ref<Transform> eye = &camera->transform();
    weather->on_lightning_strike = [strike_spot, eye, bolt1, bolt2, bolt3] {
        if (!strike_spot || !eye) {
            return;
        }
        GameObject& bolt = GameObject::Create("LightningBolt");
        bolt.transform().SetPosition(eye->Position() + strike_spot->LocalPosition());
        auto& renderer = bolt.AddComponent<MeshRenderer>();
        renderer.mesh = kBoltMesh;
        renderer.castShadows = false;
        renderer.SetSharedMaterial(bolt3);
        auto& flicker = bolt.AddComponent<LightningBoltMobile>();
        flicker.lightningBolt1 = bolt1;
        flicker.lightningBolt2 = bolt2;
        flicker.lightningBolt3 = bolt3;
    };

    // The cursor is free whenever the game waits for the player's answer on a panel, and while the driving
    // controls are on screen: they are pressed with the mouse on a desktop as with a finger on a phone, so a hidden,
    // locked cursor would leave them out of reach.
    MainGameplay* main = rig.main;
    auto& hide = camera->AddComponent<HideMouse>();
    hide.cursor_wanted = [main] {
        if (MainGameplay::paused || main == nullptr) {
            return true;
        }
        for (const Ref<FlyPanel>* panel :
             {&main->Panel_Bottom, &main->Panel_Left, &main->Panel_Right, &main->Panel_Pause, &main->Panel_Choose,
              &main->Panel_ChooseReverse, &main->Panel_StationJobs, &main->Panel_StationPoint, &main->Panel_FinishJob,
              &main->Panel_Tutorial_0, &main->Panel_Tutorial_1, &main->Panel_Tutorial_2, &main->Panel_Tutorial_Horn,
              &main->Panel_Garage, &main->Panel_Stats}) {
            if (*panel && (*panel)->active) {
                return true;
            }
        }
        return false;
    };
}

} // namespace rh::rig
