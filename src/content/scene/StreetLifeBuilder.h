#pragma once

#include "content/world/CityDescription.h"

#include <vector>

namespace rh {

class AI_TrafficHumans;
class GameObject;
class Transform;

/// Hands the pedestrian spawner the cities' sidewalk segments, end after end in the world's order.
void WireWalkers(AI_TrafficHumans& spawner, const CityDescription& cities);

/// Puts a deer ("Animals/Deer") at each of the scenery's deer spots under `parent`, its flight path laid on the
/// ground it runs over. Returns the placed spots.
std::vector<GameObject*> PlaceDeer(Transform& parent, const SceneryDescription& scenery);

} // namespace rh
