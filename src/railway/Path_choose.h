#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace rh {

/// The route setter of a junction, on a "Choose_Way", "Choose_WayReverse" or "Only_Right_Way" zone. Each of the
/// two collider objects carries the rail guide of one branch, so whichever is active decides where the next
/// train goes. No hooks.
class Path_choose : public Component {
public:
    /// Active when the right branch is set.
    Ref<GameObject> Collider_RightWay;
    /// Active when the left branch is set.
    Ref<GameObject> Collider_LeftWay;

    void RightWay();
    void LeftWay();
};

} // namespace rh
