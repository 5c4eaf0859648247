#include "cameras/TouchOrbitCamera.h"

#include "cameras/CameraMath.h"
#include "cameras/ViewClearance.h"
#include "cameras/ViewObstacles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace rh {

namespace {

// Closer than this the obstacle is right at the train: look down on it from above instead of squeezing in.
constexpr float kNearObstacle = 3.0f;
constexpr float kNearObstacleDistance = 4.0f;
constexpr float kObstaclePitch = 55.0f;
constexpr float kObstacleRate = 3.0f;
constexpr float kPinchPerPixel = -0.01f;
// A camera point that moves farther than this in one frame was put somewhere else, not driven there.
constexpr float kJump = 25.0f;
// Degrees per second the clearance lift comes down once the view is free again.
constexpr float kLiftRelease = 25.0f;

} // namespace

float TouchOrbitCamera::ClampAngle(float angle, float min, float max) {
    return camera_math::OrbitClampAngle(angle, min, max);
}

void TouchOrbitCamera::Init() {
    // Each call replaces the probe, so switching to another target leaves no old one behind.
    if (Transform* old_probe = target_helper) {
        Destroy(&old_probe->gameObject());
    }
    target_helper = nullptr;
    if (Transform* point = target) {
        // The probe stands in for the camera point itself: same name and layer, sitting on it.
        GameObject& probe = GameObject::Create(point->gameObject().Name(), point);
        probe.SetLayer(point->gameObject().Layer());
        probe.transform().SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        target_helper = &probe.transform();
    }
    // Snap into place at once; the switch a second later brings back the smooth follow.
    orbitDamping = 100.0f;
    // At 60 frames a second 100 * dt is about 1.67, which the rotation step clamps to 1, so the
    // camera takes the wanted angle in a single frame.
    distDamping = 100.0f;
    last_update_damping = Time::time();
    init_dist_set = false;
    x = 0.0f;
    y = height_adjustment;
}

void TouchOrbitCamera::ResetPos() {
    x = 0.0f;
    if (Transform* point = target) {
        y = point->EulerAngles().x + height_adjustment;
    }
}

void TouchOrbitCamera::OnEnable() {
    placed_ = false;
}

void TouchOrbitCamera::Update() {
    if (Input::touchCount() == 0 || !camera_math::CameraPadHeld()) {
        return;
    }
    camera_math::OrbitByTouches(x, y, distance, xSpeed, ySpeed, kPinchPerPixel);
}

void TouchOrbitCamera::LateUpdate() {
    Transform* point = target;
    if (point == nullptr || camera_math::SessionPaused()) {
        return;
    }
    const float dt = Time::deltaTime();
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    if (camera_math::AnyDoubleTap()) {
        ResetPos();
    }
    x = camera_math::Wrap360(x);
    distance = Mathf::Clamp(distance, distMinLimit, distMaxLimit);
    const bool snap = keep_clear && (!placed_ || glm::length(point->Position() - last_look_) > kJump);
    if (snap) {
        Snap(*point);
    }
    dist = Mathf::Lerp(dist, TargetDistance(camera_math::TrainSpeed(main)), snap ? 1.0f : distDamping * dt);

    const Vector3 target_angles = point->EulerAngles();
    const Quaternion wanted =
        Transform::EulerToQuaternion({y + target_angles.x, x + target_angles.y - initialAngle, 0.0f});
    // A lifted view last frame drew a rotation that is not the orbit's own: follow on from the orbit's.
    const Quaternion from = clearance_lift_ > 0.0f ? orbit_rotation_ : transform().Rotation();
    const Quaternion rotation = snap ? wanted : glm::slerp(from, wanted, Mathf::Clamp01(orbitDamping * dt));
    transform().SetRotation(rotation);

    AvoidObstacles(dt);

    Vector3 position = point->Position() + rotation * Vector3(0.0f, 0.0f, -dist);
    if (keep_clear) {
        orbit_rotation_ = rotation;
        placed_ = true;
        last_look_ = point->Position();
        ViewClearance::Surroundings around;
        const CameraSession* session = main;
        ViewClearance::Gather(session != nullptr ? session->Train() : nullptr,
                              session != nullptr ? session->WagonSet() : nullptr,
                              gameObject().GetComponent<ViewObstacles>(), point->Position(), dist + 2.0f, around);
        const float keep = std::fmax(0.0f, clearance_lift_ - kLiftRelease * dt);
        const ViewClearance::Pose pose =
            ViewClearance::Place(point->Position(), rotation, dist, keep, around, ground_layermask);
        clearance_lift_ = pose.lift;
        transform().SetRotation(pose.rotation);
        position = point->Position() + pose.rotation * Vector3(0.0f, 0.0f, -pose.distance);
    }
    if (shake > 0.0f) {
        position += Random::insideUnitSphere() * shakeAmount;
        shake -= dt * decreaseFactor;
    }
    transform().SetPosition(position);

    if (Time::time() - last_update_damping > 1.0f && !init_dist_set) {
        orbitDamping = 2.0f;
        distDamping = 1.0f;
        init_dist_set = true;
    }
}

void TouchOrbitCamera::Snap(const Transform& point) {
    x = 0.0f;
    y = ClampAngle(point.EulerAngles().x + height_adjustment, yMinLimit, yMaxLimit);
    clearance_lift_ = 0.0f;
}

void TouchOrbitCamera::AvoidObstacles(float dt) {
    Transform* probe = target_helper;
    if (probe == nullptr) {
        return;
    }
    probe->LookAt(transform().Position());
    RaycastHit hit;
    // The ray runs from the target outwards and is only `dist` long, so things behind the camera
    // do not count.
    if (Physics::Raycast(probe->Position(), probe->Forward(), dist, raycast_layermask, &hit)) {
        if (hit.distance > kNearObstacle) {
            dist = Mathf::Lerp(dist, hit.distance, kObstacleRate * dt);
        } else {
            dist = Mathf::Lerp(dist, kNearObstacleDistance, kObstacleRate * dt);
            // Takes effect in the next frame, since this frame's rotation is already set. It is
            // rewritten as long as the obstacle stays near, overriding pitch from touches.
            y = kObstaclePitch;
            y_set = true;
        }
    } else if (y_set) {
        y_set = false;
        if (Transform* point = target) {
            y = point->EulerAngles().x + height_adjustment;
        }
    }
}

} // namespace rh
