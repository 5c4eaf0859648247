#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// One wagon of a wagon set. Its coupler zone ("Vagon_Attach") sits two levels below it.
class Vagon : public Component {
public:
    /// Where the camera looks when this wagon is chosen on the camera slider.
    Ref<Transform> CameraLookAt;
};

} // namespace rh
