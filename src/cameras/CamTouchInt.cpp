/*
 * Lets a finger turn the view a little around a point that rides with the cab. Each LateUpdate
 * collects drags into yaw x and pitch y, clamps them, eases dist towards a value chosen by train
 * speed, then rotates the camera and places it. The two angles are offsets from the target's own
 * rotation, so the view keeps turning with the train. A missing target or a paused session leaves
 * the camera as it was.
 */
#include "cameras/CamTouchInt.h"

#include "cameras/CameraMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace rh {

namespace {

constexpr float kDegreesPerPixel = 0.05f;
// A separation change of 100 adds 100 * 0.0005 = 0.05 to zoom, so 400 covers the whole range from
// -0.05 to 0.15.
constexpr float kZoomPerPixel = 0.005f * 0.1f;
constexpr float kZoomMin = -0.05f;
constexpr float kZoomMax = 0.15f;
// A cab has windows in front and to the sides only.
constexpr float kYawLimit = 35.0f;
// After this long without a finger turning it, the view sits straight on the cab's axis again.
constexpr float kTouchHoldSeconds = 1.5f;
constexpr float kFollowRate = 2.0f;
constexpr float kSettleRate = 10.0f;

} // namespace

float CamTouchInt::ClampAngle(float angle, float min, float max) {
    return camera_math::CabClampAngle(angle, min, max);
}

// Sharing the target's parent lets LateUpdate place the helper from the target's local position.
void CamTouchInt::ResetTHelper() {
    Transform* point = target;
    if (point == nullptr) {
        return;
    }
    GameObject& helper = GameObject::Create("t_helper");
    helper.transform().SetPosition(point->Position());
    helper.transform().SetParent(point->Parent());
    t_helper = &helper.transform();
}

float CamTouchInt::TargetDistance(float speed) const {
    float wanted = distance;
    if (speed >= 40.0f) {
        wanted = distance + 0.06f;
    } else if (speed >= 25.0f) {
        wanted = distance + 0.05f;
    } else if (speed >= 10.0f) {
        wanted = distance + 0.04f;
    } else if (speed >= 3.0f) {
        wanted = distance + 0.03f;
    }
    // Rolling at all, the driver's head sits slightly forward instead, whatever the band says.
    if (speed > 1.0f) {
        wanted = distance - 0.02f;
    }
    return wanted;
}

void CamTouchInt::ReadTouches() {
    const int count = Input::touchCount();
    if (count == 0 || !camera_math::CameraPadHeld()) {
        return;
    }
    if (count == 1) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            x += touch.deltaPosition.x * kDegreesPerPixel;
            y -= touch.deltaPosition.y * kDegreesPerPixel;
            // Only a moving finger renews this time, so one held still for over 1.5 seconds counts
            // as let go in Orient.
            rotating_with_touch = Time::time();
        }
    } else if (count == 2) {
        const Touch first = Input::GetTouch(0);
        const Touch second = Input::GetTouch(1);
        if (first.phase == TouchPhase::Moved && second.phase == TouchPhase::Moved) {
            zoom =
                Mathf::Clamp(zoom + camera_math::SeparationChange(first, second) * kZoomPerPixel, kZoomMin, kZoomMax);
        }
    }
}

void CamTouchInt::LateUpdate() {
    Transform* point = target;
    if (point == nullptr || camera_math::SessionPaused()) {
        return;
    }
    const float dt = Time::deltaTime();
    if (camera_math::AnyDoubleTap()) {
        x = 0.0f;
        y = 0.0f;
    }
    ReadTouches();
    x = ClampAngle(x, -kYawLimit, kYawLimit);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    dist = Mathf::Lerp(dist, TargetDistance(camera_math::TrainSpeed(main)), distDamping * dt);

    // The pinch only moves the helper; the view itself does not zoom.
    if (Transform* helper = t_helper) {
        helper->SetLocalPosition(point->LocalPosition() + Vector3(0.0f, 0.0f, -dist + zoom));
    }
    Orient(*point, dt);
    // Orient has to run first, because the offset is laid along the new view axis. With distance 0
    // and speed 5, dist eases to -0.02 and the camera ends up 0.02 ahead of the point.
    transform().SetPosition(point->Position() + transform().Rotation() * Vector3(0.0f, 0.0f, -dist));
}

void CamTouchInt::Orient(const Transform& point, float dt) {
    const Vector3 target_angles = point.EulerAngles();
    const float wanted_pitch = y + target_angles.x;
    const float wanted_yaw = x + target_angles.y;
    const float wanted_roll = target_angles.z;
    Vector3 angles = transform().EulerAngles();
    // The time starts at 0, so the view also eases during the first 1.5 seconds of game time
    // without any touch. Once the hold is over the angles equal the wanted ones, and the settling
    // step below changes nothing.
    if (Time::time() - rotating_with_touch > kTouchHoldSeconds) {
        angles = Vector3(wanted_pitch, wanted_yaw, wanted_roll);
    } else {
        angles.x = camera_math::LerpAngle(angles.x, wanted_pitch, kFollowRate * dt);
        angles.y = camera_math::LerpAngle(angles.y, wanted_yaw, kFollowRate * dt);
        angles.z = camera_math::LerpAngle(angles.z, wanted_roll, kFollowRate * dt);
    }
    angles.x = camera_math::LerpAngle(angles.x, wanted_pitch, kSettleRate * dt);
    angles.y = camera_math::LerpAngle(angles.y, wanted_yaw, kSettleRate * dt);
    transform().SetEulerAngles(angles);
}

} // namespace rh
