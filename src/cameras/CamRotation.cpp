#include "cameras/CamRotation.h"

#include "cameras/CameraMath.h"

namespace rh {

void CamRotation::LateUpdate() {
    Transform* point = target;
    if (point == nullptr) {
        return;
    }
    // Straight down, with the way ahead at the top: in reverse that is behind the locomotive.
    const float direction = camera_math::TrainDirection(main);
    const float yaw = point->EulerAngles().y;
    if (direction == 1.0f) {
        transform().SetLocalEulerAngles({90.0f, yaw, 0.0f});
    } else if (direction == -1.0f) {
        transform().SetLocalEulerAngles({90.0f, yaw - 180.0f, 0.0f});
    }
}

} // namespace rh
