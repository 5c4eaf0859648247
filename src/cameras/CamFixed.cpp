#include "cameras/CamFixed.h"

#include "cameras/CameraMath.h"

namespace rh {

void CamFixed::LateUpdate() {
    Transform* point = target;
    if (point == nullptr) {
        return;
    }
    transform().SetPosition(point->Position());
    if (!isMiniMap) {
        transform().SetRotation(point->Rotation());
        return;
    }
    // The map keeps the way ahead at the top: in reverse that is behind the locomotive.
    const float direction = camera_math::TrainDirection(main);
    if (direction == 1.0f) {
        transform().SetRotation(point->Rotation());
    } else if (direction == -1.0f) {
        const Vector3 angles = point->EulerAngles();
        transform().SetEulerAngles({angles.x, angles.y - 180.0f, angles.z});
    }
}

} // namespace rh
