#pragma once

#include "platform/core/Math.h"

namespace rh {

class Transform;

/// The driving rules cars and bikes share: how far a point lies off the nose, and how the throttle moves the
/// speed along the direction of travel.
namespace road_driving {

/// The side measure of `point` for a vehicle at `vehicle`: the sideways part of the point in the vehicle's frame
/// (taken at the vehicle's own height) over its distance, times 5; -5 to 5, positive to the right. Also gives that
/// local vector, whose length says how near the point is.
float SideMeasure(const Transform& vehicle, const Vector3& point, Vector3* local = nullptr);

/// The velocity after one physics step of `dt` at `throttle`: above 0.5 the speed closes on `target` (0.7 a
/// second), above 0.3 on 4.5, above 0 on 4 (2 a second); at 0 or less the velocity fades towards standing still
/// (6.5 a second). The direction of travel never changes; a standing vehicle stays standing.
Vector3 VelocityAfter(const Vector3& velocity, float throttle, float target, float dt);

/// t clamped to 0..1.
float Lerp(float a, float b, float t);

} // namespace road_driving

} // namespace rh
