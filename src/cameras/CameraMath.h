#pragma once

#include "cameras/CameraSession.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Touch.h"

namespace rh {

/// Small rules the camera scripts share: angle folding, the pinch measure and what they read of the session.
namespace camera_math {

/// The orbit cameras' pitch limit: folds `angle` by whole turns into the window that starts at `min`; an angle
/// still above `max` goes to whichever limit the fold left it nearer to (measured from the window's middle).
float OrbitClampAngle(float angle, float min, float max);
/// The cab views' limit: one fold by a turn when beyond ±360, then a plain clamp.
float CabClampAngle(float angle, float min, float max);
/// `angle` wrapped into [0, 360).
float Wrap360(float angle);
/// Moves `current` towards `target` by the fraction `t` (clamped to 1), the shortest way round.
float LerpAngle(float current, float target, float t);
/// Change of the distance between two fingers since the previous frame, in pixels (positive when spreading).
float SeparationChange(const Touch& a, const Touch& b);
/// The orbit cameras' touch steering: one moving finger turns the view (`x` yaw, `y` pitch, degrees per pixel
/// times the speeds), two moving fingers pinch `distance` by `pinch_per_pixel` of their separation change.
void OrbitByTouches(float& x, float& y, float& distance, float x_speed, float y_speed, float pinch_per_pixel);
/// Any current touch is the second tap of a double tap.
bool AnyDoubleTap();

/// The session's pause flag: the gameplay cameras hold still while it is set.
bool SessionPaused();
/// The player's train speed, or 0 without a session or train.
float TrainSpeed(const InterfaceRef<CameraSession>& main);
/// The player's train direction (+1 forward, -1 reverse), or 0 without a session or train.
float TrainDirection(const InterfaceRef<CameraSession>& main);
/// The camera touch pad is held, so touches steer the camera.
bool CameraPadHeld();
/// A dashboard control (power slider, camera button, light switch, direction button) is held.
bool DashboardControlHeld();

} // namespace camera_math
} // namespace rh
