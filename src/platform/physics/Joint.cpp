#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace rh {

bool Joint::IsSimulated() const {
    return proxy_ != nullptr && proxy_->constraint != nullptr && proxy_->constraint->isEnabled();
}

void Joint::OnEnable() {
    physics_detail::CurrentWorld().Register(*this);
}

void Joint::OnDisable() {
    physics_detail::CurrentWorld().Unregister(*this);
}

Vector3 Joint::SecondaryAxis() const {
    // Any perpendicular will do for a joint that turns about its axis alone.
    const Vector3 up(0.0f, 1.0f, 0.0f);
    return std::abs(glm::dot(glm::normalize(axis), up)) < 0.9f ? up : Vector3(0.0f, 0.0f, 1.0f);
}

} // namespace rh
