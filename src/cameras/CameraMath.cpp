/*
 * Stateless helpers that turn touches and session state into camera angles and distances. An orbit
 * camera's Update adds raw finger movement through OrbitByTouches while CameraPadHeld is true; its
 * LateUpdate then folds and limits the sums with OrbitClampAngle and Wrap360, so values are out of
 * range in between.
 */
#include "cameras/CameraMath.h"

#include "cameras/HeldControls.h"
#include "platform/input/Input.h"
#include "store/SessionFlags.h"
#include "train/TrainController.h"

#include <cmath>

namespace rh::camera_math {

float OrbitClampAngle(float angle, float min, float max) {
    while (max < min) {
        // Limits that cross zero are unrolled first: 300 to 40 becomes 300 to 400.
        max += 360.0f;
    }
    while (angle > max) {
        angle -= 360.0f;
    }
    while (angle < min) {
        angle += 360.0f;
    }
    if (angle <= max) {
        return angle;
    }
    // With limits -20 and 80 the middle is 30: an angle of 200 is 170 past it and gives 80, while
    // 250 is 220 past it and gives -20.
    return angle - (max + min) * 0.5f < 180.0f ? max : min;
}

float CabClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) {
        angle += 360.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return Mathf::Clamp(angle, min, max);
}

float Wrap360(float angle) {
    // fmod keeps the sign of its input, so -30 stays -30 here and needs the added turn to become
    // 330.
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

float LerpAngle(float current, float target, float t) {
    // From 350 to 10 the wrapped difference is 20, and from 10 to 350 it is 340, folded to -20.
    // The result itself is not wrapped.
    float delta = Wrap360(target - current);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return current + delta * Mathf::Clamp01(t);
}

float SeparationChange(const Touch& a, const Touch& b) {
    const float now = glm::length(a.position - b.position);
    // Last frame's positions are rebuilt from the touch deltas, so no state is kept between
    // frames.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    return now - before;
}

void OrbitByTouches(float& x, float& y, float& distance, float x_speed, float y_speed, float pinch_per_pixel) {
    const int count = Input::touchCount();
    if (count == 1) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            x += touch.deltaPosition.x * x_speed;
            y -= touch.deltaPosition.y * y_speed;
        }
    } else if (count == 2) {
        const Touch first = Input::GetTouch(0);
        const Touch second = Input::GetTouch(1);
        // Both fingers must move in the same frame; a pinch with one finger resting changes
        // nothing.
        if (first.phase == TouchPhase::Moved && second.phase == TouchPhase::Moved) {
            distance += SeparationChange(first, second) * pinch_per_pixel;
        }
    }
}

bool AnyDoubleTap() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).tapCount == 2) {
            return true;
        }
    }
    return false;
}

bool SessionPaused() {
    return SessionFlags::paused;
}

float TrainSpeed(const InterfaceRef<CameraSession>& main) {
    const CameraSession* session = main;
    const TrainController* train = session != nullptr ? session->Train() : nullptr;
    return train != nullptr ? train->speed : 0.0f;
}

float TrainDirection(const InterfaceRef<CameraSession>& main) {
    const CameraSession* session = main;
    const TrainController* train = session != nullptr ? session->Train() : nullptr;
    return train != nullptr ? train->direction : 0.0f;
}

bool CameraPadHeld() {
    return HeldControls::restrictPressed;
}

bool DashboardControlHeld() {
    return HeldControls::sliderPressed || HeldControls::cameraPressed || HeldControls::lights_switchPressed ||
           HeldControls::dirchangerPressed;
}

} // namespace rh::camera_math
