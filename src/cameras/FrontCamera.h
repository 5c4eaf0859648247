#pragma once

#include "cameras/TouchOrbitCamera.h"

namespace rh {

/// The front orbit round the locomotive, also used for the station view; turns faster than the exterior orbit.
class FrontCamera : public TouchOrbitCamera {
public:
    FrontCamera() : TouchOrbitCamera(5.0f, 2.5f) {}

protected:
    float TargetDistance(float speed) const override;
};

} // namespace rh
