#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <vector>

namespace rh {

/// The marker paths the session instantiates.
inline constexpr const char* kPointLoadPath = "Markers/point_load";
inline constexpr const char* kPointUnloadPath = "Markers/point_unload";
inline constexpr const char* kPassagersPointPath = "Markers/passagers_point";
inline constexpr const char* kTutorialArrowPath = "Markers/tutorial_arrow";

/// Markers are placed at a station transform on the track at rail height, its +Z along the track and its +X
/// towards the platform (whose edge is about 1.8 m from the track's centre and whose top is 0.35 m above the rail);
/// the stop volume lies on the track around the origin, the people stand on the platform.
///
/// "Markers/point_load": a bobbing, turning arrow over the wagons and a ring on the ground.
/// "Markers/point_unload": the job's final stop (tag "Station", `Station` with `final_stop`): a stop gate, the
///   trigger volume, and passengers (inactive until they get off) who walk from the train to the platform.
/// "Markers/passagers_point": the boarding stop (`Station` with `temporaryLoadPassagersStation`): waiting people
///   who walk from the platform to the train when the doors open.
/// "Markers/tutorial_arrow": an arrow pointing +Z; the session scales it 20 times over the locomotive.
void RegisterMarkerTemplates(const TrafficTable& table);

/// The stop volume of the two stop markers: wide enough for the track, 12 m along it.
inline constexpr Vector3 kStopVolumeSize{6.0f, 5.0f, 12.0f};

/// The tutorial's guide line along `points` (world, on the ground; drawn a little above): an inactive object
/// named "guideLineTutorial" for the session to show.
GameObject& BuildGuideLine(const std::vector<Vector3>& points, Transform* parent = nullptr);

} // namespace rh
