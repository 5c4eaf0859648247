#include "content/traffic/PropParts.h"

#include "content/traffic/PropMeshes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <functional>

namespace rh::prop_parts {

namespace {

// How stiff a wheel's spring is per kilogram it carries: about 1.7 Hz, a family car's ride.
constexpr float kSpringPerKg = 120.0f;
constexpr float kDampingRatio = 0.6f;
constexpr float kSuspensionTravel = 0.2f;

} // namespace

GameObject& Mount(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.SetLayer(parent.Layer());
    object.transform().SetLocalPosition(local);
    return object;
}

MeshRenderer& Drawn(GameObject& object, const std::string& mesh, const Color& tint, const std::string& shader) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.SetSharedMaterial(PropMeshes::Tint(tint, shader));
    return renderer;
}

GameObject& Lamp(GameObject& parent, const std::string& name, const Vector3& local, const Vector3& size,
                 const Color& color) {
    GameObject& lamp = Mount(parent, name, local);
    lamp.transform().SetLocalScale(size);
    MeshRenderer& lens = Drawn(lamp, PropMeshes::Use("prop_lamp", &PropMeshes::Lamp), color, "Unlit/Color");
    lens.castShadows = false;
    lamp.SetActive(false);
    return lamp;
}

WheelCollider& Wheel(GameObject& parent, const std::string& name, const Vector3& local, float radius,
                     float sprung_mass) {
    GameObject& object = Mount(parent, name, local);
    auto& wheel = object.AddComponent<WheelCollider>();
    wheel.radius = radius;
    wheel.suspensionDistance = kSuspensionTravel;
    wheel.mass = 15.0f + 40.0f * radius;
    wheel.suspensionSpring.spring = kSpringPerKg * sprung_mass;
    wheel.suspensionSpring.damper = 2.0f * kDampingRatio * std::sqrt(wheel.suspensionSpring.spring * sprung_mass);
    wheel.suspensionSpring.targetPosition = 0.5f;
    // Under its share of the weight the spring sits at its rest point, half the travel below the top.
    wheel.center = Vector3(0.0f, radius + kSuspensionTravel * 0.5f, 0.0f);
    // Tyre forces a little above the contact keep sharp turns from rolling the car over.
    wheel.forceAppPointDistance = radius * 0.5f;
    return wheel;
}

GameObject& Shadow(GameObject& parent, float width, float length) {
    GameObject& shadow = Mount(parent, "shadow", Vector3(0.0f));
    shadow.transform().SetLocalScale(Vector3(width, 1.0f, length));
    MeshRenderer& patch = Drawn(shadow, PropMeshes::Use("prop_shadow", &PropMeshes::Shadow),
                                Color(0.0f, 0.0f, 0.0f, 0.35f), "Mobile/Transparent");
    patch.castShadows = false;
    patch.receiveShadows = false;
    return shadow;
}

std::shared_ptr<const AudioClip> CarEngineClip() {
    // A placeholder of the game's road engine clip: the mixer puts the synthesised sound of that name in its place.
    static const std::shared_ptr<const AudioClip> clip = AudioClip::Create("car_engine", 2.0f);
    return clip;
}

GameObject& EngineSound(GameObject& parent, std::shared_ptr<const AudioClip> clip) {
    GameObject& object = Mount(parent, "engine_sound", Vector3(0.0f, 0.5f, 0.0f));
    auto& source = object.AddComponent<AudioSource>();
    source.clip = std::move(clip);
    source.loop = true;
    source.play_on_awake = true;
    source.volume = 0.0f;
    source.spatial_blend = 1.0f;
    source.min_distance = 3.0f;
    source.max_distance = 60.0f;
    return object;
}

GameObject* Child(GameObject& root, const std::string& name) {
    // Depth first over the whole hierarchy, inactive objects included.
    std::function<GameObject*(Transform&)> search = [&](Transform& at) -> GameObject* {
        for (Transform* child : at.Children()) {
            if (child->gameObject().Name() == name) {
                return &child->gameObject();
            }
            if (GameObject* found = search(*child)) {
                return found;
            }
        }
        return nullptr;
    };
    return search(root.transform());
}

} // namespace rh::prop_parts
