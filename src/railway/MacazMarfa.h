#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace rh {

/// A freight-yard switch. It carries the two branch colliders like a junction's route setter, but its
/// operations deliberately leave them alone: nothing in the game decides yet what such a switch should do.
class MacazMarfa : public Component {
public:
    Ref<GameObject> Collider_RightWay;
    Ref<GameObject> Collider_LeftWay;

    void CheckTheRail();
    void BackRightWay();
    void BackLeftWay();
};

} // namespace rh
