#include "cameras/CamInterior.h"

#include "cameras/CameraMath.h"
#include "platform/input/Input.h"

namespace rh {

namespace {

constexpr float kDegreesPerPixel = 0.25f;
// The cab's side window is on the right, so the view may turn a little further that way.
constexpr float kYawMin = -35.0f;
constexpr float kYawMax = 40.0f;

} // namespace

void CamInterior::Start() {
    y = 0.0f;
}

void CamInterior::LateUpdate() {
    Transform* point = target;
    if (point == nullptr) {
        return;
    }
    if (Input::touchCount() > 0 && camera_math::CameraPadHeld()) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            x += touch.deltaPosition.x * kDegreesPerPixel;
            y -= touch.deltaPosition.y * kDegreesPerPixel;
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // Letting go springs the view back to straight ahead.
            x = 0.0f;
            y = 0.0f;
        }
    }
    x = camera_math::CabClampAngle(x, kYawMin, kYawMax);
    y = camera_math::CabClampAngle(y, yMinLimit, yMaxLimit);

    const Vector3 target_angles = point->EulerAngles();
    transform().SetLocalEulerAngles({y + target_angles.x, x + target_angles.y, target_angles.z});
    transform().SetPosition(point->Position());
}

} // namespace rh
