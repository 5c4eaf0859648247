/*
 * Orbits a camera round `target`, with the wanted view and the shown view kept apart. Touches in
 * `Update` change only `x`, `y` and `distance`; `LateUpdate` limits them and eases the real
 * rotation and `dist` towards them. The target's own angles are added in, so the camera swings
 * along when the target turns.
 */
#include "cameras/MobileOrbitCam.h"

#include "cameras/CameraMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace rh {

namespace {

// Negative, so spreading the fingers brings the camera closer: 10 pixels of spread take 1 off
// `distance`.
constexpr float kPinchPerPixel = -0.1f;

} // namespace

float MobileOrbitCam::ClampAngle(float angle, float min, float max) {
    return camera_math::OrbitClampAngle(angle, min, max);
}

void MobileOrbitCam::Start() {
    const Vector3 angles = transform().EulerAngles();
    x = angles.y;
    y = angles.x + height_adjustment;
    // The camera turns by script only; a body on it must not tumble.
    if (RigidBody* body = gameObject().GetComponent<RigidBody>()) {
        body->constraints |= RigidbodyConstraints::FreezeRotation;
    }
}

void MobileOrbitCam::Update() {
    if (Input::touchCount() == 0 || !camera_math::CameraPadHeld() || camera_math::DashboardControlHeld()) {
        return;
    }
    camera_math::OrbitByTouches(x, y, distance, xSpeed, ySpeed, kPinchPerPixel);
}

void MobileOrbitCam::LateUpdate() {
    Transform* point = target;
    if (point == nullptr) {
        return;
    }
    const float dt = Time::deltaTime();
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    distance = Mathf::Clamp(distance, distMinLimit, distMaxLimit);
    dist = Mathf::Lerp(dist, distance, distDamping * dt);

    const Vector3 target_angles = point->EulerAngles();
    const Quaternion wanted =
        Transform::EulerToQuaternion({y + target_angles.x, x + target_angles.y - initialAngle, 0.0f});
    const Quaternion rotation = glm::slerp(transform().Rotation(), wanted, Mathf::Clamp01(orbitDamping * dt));
    transform().SetRotation(rotation);

    Vector3 position = point->Position() + rotation * Vector3(0.0f, 0.0f, -dist);
    // A running shake is tested first, so it moves the camera even with `lerp_movement` set; the
    // early return applies once `shake` has run down to zero.
    if (shake > 0.0f) {
        position += Random::insideUnitSphere() * shakeAmount;
        shake -= dt * decreaseFactor;
    } else if (lerp_movement) {
        return;
    }
    transform().SetPosition(position);
}

} // namespace rh
