#pragma once

#include "cameras/CameraSession.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>

namespace rh {

/// The fields shared by the exterior and the front orbit: a point orbited at a distance, turned and zoomed by
/// touches, smoothed by two dampings, shaken on demand and pulled in when something blocks the view.
class TouchOrbitCamera : public Component {
public:
    Ref<Transform> target;
    /// For the train's speed.
    InterfaceRef<CameraSession> main;
    /// The wanted distance, changed by pinching, kept within its limits.
    float distance = 5.0f;
    float distMinLimit = 5.0f;
    float distMaxLimit = 50.0f;
    /// Degrees per pixel of finger movement.
    float xSpeed = 1.0f;
    float ySpeed = 0.5f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float orbitDamping = 2.0f;
    float distDamping = 4.0f;
    /// Yaw and pitch offsets in degrees, and the current distance.
    float x = 0.0f;
    float y = 0.0f;
    float dist = 0.0f;
    bool init_dist_set = false;
    float last_update_damping = 0.0f;
    /// Subtracted from the yaw.
    float initialAngle = 0.0f;
    /// The pitch was raised because of an obstacle.
    bool y_set = false;
    float height_adjustment = 20.0f;
    /// Seconds of shaking left.
    float shake = 0.0f;
    float shakeAmount = 0.2f;
    float decreaseFactor = 1.0f;
    /// What blocks the view.
    std::uint32_t raycast_layermask = 0xFFFFFFFFu;
    /// The occlusion probe.
    Ref<Transform> target_helper;
    /// Keep out of the train's own vehicles, the job's wagons, the buildings and the ground on
    /// `ground_layermask`, raising the view over them; and come back behind the train at once when its camera
    /// point jumps (a rescue, a restored save, a new locomotive) or on the first placement.
    bool keep_clear = false;
    std::uint32_t ground_layermask = 0xFFFFFFFBu;

    /// Creates the occlusion probe on the target and makes the camera snap into place during the first second,
    /// then follow smoothly.
    void Init();
    /// Back behind the target, raised by `height_adjustment` over the target's pitch.
    void ResetPos();
    static float ClampAngle(float angle, float min, float max);

    /// A view switched on comes in behind the train, not from wherever the camera was left.
    void OnEnable() override;
    /// Touch reading: turning with one finger, zooming with two.
    void Update() override;
    /// Placement, after the train has moved in this frame.
    void LateUpdate() override;

protected:
    TouchOrbitCamera(float x_speed, float y_speed) : xSpeed(x_speed), ySpeed(y_speed) {}

    /// The distance the camera settles at for this train speed.
    virtual float TargetDistance(float speed) const = 0;

private:
    void AvoidObstacles(float dt);
    /// Back behind the target at the settled distance, with no smoothing.
    void Snap(const Transform& point);

    /// The orbit's own rotation before the clearance lift, and the lift drawn last frame.
    Quaternion orbit_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float clearance_lift_ = 0.0f;
    bool placed_ = false;
    Vector3 last_look_{0.0f};
};

} // namespace rh
