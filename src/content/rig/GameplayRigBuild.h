#pragma once

#include "content/rig/GameplayRig.h"
#include "platform/core/Math.h"

#include <string>

namespace rh {
class Minimap;
class Widget;
}

namespace rh::rig {

// Shared by the rig's build files; not for other code.

/// An object of the rig at a world position, remembered by name.
GameObject& Place(GameplayRig& rig, std::string name, const Vector3& position, Transform* parent = nullptr);
Widget& AddWidget(GameObject& object, float width, float height);

void BuildCamera(GameplayRig& rig, const GameplayWorld& world);
void BuildInterface(GameplayRig& rig);
void BuildSounds(GameplayRig& rig);
/// The route to the job's next place on the maps, its length, and the branch hint at a branch question.
void BuildRouteGuide(GameplayRig& rig, GameObject& minimap, Minimap& map);
/// The sky's moving parts and the storm's lightning around the main camera, and the desktop cursor rule.
void BuildWeatherEffects(GameplayRig& rig);

} // namespace rh::rig
