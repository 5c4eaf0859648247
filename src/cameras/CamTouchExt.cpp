#include "cameras/CamTouchExt.h"

namespace rh {

float CamTouchExt::TargetDistance(float speed) const {
    // Standing, the camera sits where the player put it; rolling slowly it leans in a touch, at speed it backs off.
    if (speed <= 0.0f) {
        return distance;
    }
    if (speed < 10.0f) {
        return distance - 0.1f;
    }
    if (speed < 40.0f) {
        return distance + 0.52f;
    }
    return distance + 0.53f;
}

} // namespace rh
