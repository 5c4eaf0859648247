#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <string>

namespace rh {

class Animation;
class SplineFollower;

/// A deer beside the line: when a train's collider (tag "Train") meets its trigger it breaks into a run and flees
/// along its path. Uses the trigger events.
class Deer : public Component {
public:
    std::string anim_name = "WLObjDeer_Running";
    Ref<SplineFollower> path_follow;
    Ref<Animation> anim;

    void OnTriggerEnter(Collider& other) override;

    static constexpr const char* kTrainTag = "Train";
};

} // namespace rh
