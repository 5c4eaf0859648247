#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// The sun-shaft effect of a camera: a glow drawn into the sky around the direction of `sunTransform` as the
/// camera sees it, strongest when the camera looks into the sun. Without a sun transform nothing is drawn.
class SunShafts : public Component {
public:
    Ref<Transform> sunTransform;
    float intensity = 0.6f;
};

} // namespace rh
