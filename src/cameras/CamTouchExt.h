#pragma once

#include "cameras/TouchOrbitCamera.h"

namespace rh {

/// The exterior orbit round the locomotive; the cross-out and top camera modes use further instances of it.
class CamTouchExt : public TouchOrbitCamera {
public:
    CamTouchExt() : TouchOrbitCamera(1.0f, 0.5f) {}

protected:
    float TargetDistance(float speed) const override;
};

} // namespace rh
