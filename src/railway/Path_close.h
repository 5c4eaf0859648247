#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace rh {

/// A zone that sets a junction without asking ("Close_Left_Way", "Close_Right_Way") and switches the junction's
/// choice zone off, or switches it on again ("Active_Choose_Way"). No hooks.
class Path_close : public Component {
public:
    /// Active when the junction is set for the right branch.
    Ref<GameObject> Close_collider_RightWay;
    /// Active when the junction is set for the left branch.
    Ref<GameObject> Close_collider_LeftWay;
    /// Optional: the choice zone this one switches off and on.
    Ref<GameObject> Close_Chooseway;

    void CloseRightWay();
    void CloseLeftWay();
    void CloseChooseWay();
    void ActivateChooseWay();
};

} // namespace rh
