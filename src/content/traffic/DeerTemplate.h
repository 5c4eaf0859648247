#pragma once

#include "platform/core/GameObject.h"

namespace rh {

class Animation;
class BoxCollider;
class SplineFollower;

inline constexpr const char* kDeerTemplatePath = "Animals/Deer";
/// The running clip the animal cross-fades to when a train comes near; it grazes until then.
inline constexpr const char* kDeerRunClip = "WLObjDeer_Running";
inline constexpr const char* kDeerGrazeClip = "WLObjDeer_Idle";

/// A deer beside the line and the path it flees along. Place the template with its +X across the track, the
/// track about 12 m along +X from its origin: the path crosses the line and ends in the trees on the far side.
///
///     DeerSpot    the placed object
///       deer      the animal: Deer, Animation (grazing plays on start, the running clip waits), SplineFollower over
///       the
///                 path (set from the path's points when the animal wakes), a kinematic body and a trigger wide
///                 enough to meet a passing train's collider
///       DeerPath  waypoints wp0… in order
struct DeerRig {
    GameObject* spot = nullptr;
    GameObject* deer = nullptr;
    Animation* anim = nullptr;
    SplineFollower* path_follow = nullptr;
    BoxCollider* trigger = nullptr;
    GameObject* path = nullptr;

    bool Complete() const;
};

GameObject& BuildDeer();
DeerRig DeerRigOf(GameObject& spot);

} // namespace rh
