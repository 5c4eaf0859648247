#pragma once

#include "platform/core/GameObject.h"

namespace rh {

/// Dresses a halt's stop volume (an object with a `Station`; its +Z along the track, its +X towards the
/// platform) with `count` people waiting on the platform, `platform_height` above the volume's origin. They board
/// (walk to the doors and vanish) when the train's doors open there, and stand back at their places whenever the
/// halt is switched on again. Their looks come from the built-in traffic table. False, with a log line, when the
/// object has no `Station` or the table is broken; nothing is added then.
bool AddHaltPassengers(GameObject& halt, int count = 3, float platform_height = 0.0f);

} // namespace rh
