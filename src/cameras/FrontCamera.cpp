#include "cameras/FrontCamera.h"

namespace rh {

float FrontCamera::TargetDistance(float speed) const {
    float wanted = distance;
    if (speed >= 40.0f) {
        wanted = distance + 0.53f;
    } else if (speed >= 25.0f) {
        wanted = distance + 0.52f;
    } else if (speed >= 10.0f) {
        wanted = distance + 0.5f;
    } else if (speed >= 3.0f) {
        wanted = distance + 0.4f;
    }
    // Once the train really rolls the front view leans in slightly instead, whatever the band says.
    if (speed > 1.0f) {
        wanted = distance - 0.1f;
    }
    return wanted;
}

} // namespace rh
