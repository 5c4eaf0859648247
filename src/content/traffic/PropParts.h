#pragma once

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace rh {

class AudioClip;
class MeshRenderer;
class WheelCollider;

// Pieces the road-user templates share; not for other code.
namespace prop_parts {

/// An empty object under `parent` at a local position, on the parent's layer.
GameObject& Mount(GameObject& parent, const std::string& name, const Vector3& local);
/// A drawn piece: the named library mesh with a shared material.
MeshRenderer& Drawn(GameObject& object, const std::string& mesh, const Color& tint,
                    const std::string& shader = "Mobile/Diffuse");
/// A lamp under `parent`, switched off: an unlit lens of `size` at `local`.
GameObject& Lamp(GameObject& parent, const std::string& name, const Vector3& local, const Vector3& size,
                 const Color& color);
/// A wheel collider whose wheel rests with its centre `radius` above the ground under `local` (on the ground
/// plane of the vehicle) when its share of `sprung_mass` sits on it.
WheelCollider& Wheel(GameObject& parent, const std::string& name, const Vector3& local, float radius,
                     float sprung_mass);
/// A soft dark patch under the vehicle, `width` × `length`.
GameObject& Shadow(GameObject& parent, float width, float length);
/// The shared looping road engine sound (scooters pitch it up).
std::shared_ptr<const AudioClip> CarEngineClip();
/// A looping engine sound under `parent`, silent until the driver raises its volume.
GameObject& EngineSound(GameObject& parent, std::shared_ptr<const AudioClip> clip);
/// The object named `name` anywhere below `root`, or null.
GameObject* Child(GameObject& root, const std::string& name);

} // namespace prop_parts
} // namespace rh
