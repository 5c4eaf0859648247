#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/spline/SplineFollower.h"

#include <string>

namespace rh {

/// A person at a stop who walks along a path laid in the scene, to the train when boarding or away from it when
/// getting off, and disappears at the path's last waypoint. Uses LateUpdate.
class Pasager : public Component {
public:
    /// The locomotive the person walks to; set on boarding.
    Ref<GameObject> veh;
    /// The walking clip.
    std::string anim_name = "Michael";
    Ref<SplineFollower> path_follow;
    Ref<Animation> anim;
    /// The object at the end of the path.
    Ref<GameObject> lastWaypoint;
    /// The walking figure.
    Ref<GameObject> human;

    void GoToBus(GameObject* train);
    void ExitBus();

    void LateUpdate() override;
};

} // namespace rh
