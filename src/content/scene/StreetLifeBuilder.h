#pragma once

#include "content/world/CityDescription.h"

#include <vector>

namespace rh {

class AI_TrafficHumans;
class GameObject;
class Transform;

/// Hands the pedestrian spawner the cities' sidewalk segments, end after end in the world's order.
void WireWalkers(AI_TrafficHumans& spawner, const CityDescription& cities);

/// Makes idle road users in the pool "Traffic" ahead of need, for the spawners to take: a scene built behind the
/// loading screen then does not build them in its first frames. Part `part` of `kTrafficPreloadParts` (each a
/// few milliseconds), at the device range the spawners will keep.
inline constexpr int kTrafficPreloadParts = 4;
void PreloadTraffic(int part, int device_range);

/// Puts a deer ("Animals/Deer") at each of the scenery's deer spots under `parent`, its flight path laid on the
/// ground it runs over. Returns the placed spots.
std::vector<GameObject*> PlaceDeer(Transform& parent, const SceneryDescription& scenery);

} // namespace rh
