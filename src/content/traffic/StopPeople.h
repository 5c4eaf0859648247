#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace rh {

// The people of the stops (boarding platforms, final stops, halts); shared by the marker and halt builders.
namespace stop_people {

inline constexpr float kWalkSpeed = 1.4f;
/// Across the track from a stop's origin (its +X faces the platform): the coaches' door line, the platform's
/// waiting line, and where alighting people walk off to.
inline constexpr float kDoorX = 1.8f;
inline constexpr float kPlatformX = 5.2f;
inline constexpr float kAwayX = 6.0f;
/// A stop marker stands on the track at rail height; its people stand on the platform this much higher.
inline constexpr float kPlatformHeight = 0.35f;

/// A person of `stop` who stands at the first of `waypoints` (in the stop's frame, at least two) facing the second,
/// walks through them playing the walk clip when told to (`Pasager`), and disappears at the last one. The path
/// object "<name>_path" lies under the stop too. A `waiting` person idles (looks about) until told to walk; one
/// that appears only to walk off (an alighting passenger) does not, so nothing cuts into its walk when it wakes.
GameObject& BuildPassenger(GameObject& stop, const std::string& name, const WalkerFigure& look,
                           const std::vector<Vector3>& waypoints, bool waiting);

/// The waiting people's idle clip.
inline constexpr const char* kIdleClip = "waiting";

} // namespace stop_people
} // namespace rh
