#include "traffic/RoadDriving.h"

#include "platform/core/Transform.h"

#include <algorithm>

namespace rh::road_driving {

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float SideMeasure(const Transform& vehicle, const Vector3& point, Vector3* local) {
    const Vector3 level(point.x, vehicle.Position().y, point.z);
    const Vector3 v = vehicle.InverseTransformPoint(level);
    if (local != nullptr) {
        *local = v;
    }
    const float length = glm::length(v);
    return length > 1e-6f ? v.x / length * 5.0f : 0.0f;
}

Vector3 VelocityAfter(const Vector3& velocity, float throttle, float target, float dt) {
    const float speed = glm::length(velocity);
    const Vector3 direction = speed > 1e-6f ? velocity / speed : Vector3(0.0f);
    if (throttle > 0.5f) {
        return direction * Lerp(speed, target, 0.7f * dt);
    }
    if (throttle > 0.3f) {
        return direction * Lerp(speed, 4.5f, dt);
    }
    if (throttle > 0.0f) {
        return direction * Lerp(speed, 4.0f, 2.0f * dt);
    }
    const Vector3 still = direction * 0.0001f;
    return velocity + (still - velocity) * std::clamp(6.5f * dt, 0.0f, 1.0f);
}

} // namespace rh::road_driving
