/*
 * Reaches the other side's object and transform through its collider, which must not be null.
 */
#include "platform/physics/Collision.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace rh {

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}

Transform& Collision::transform() const {
    return collider->transform();
}

} // namespace rh
