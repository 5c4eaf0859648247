#include "train/FakeWheel.h"

#include "platform/physics/RigidBody.h"

namespace rh {

void FakeWheel::LateUpdate() {
    RigidBody* body = vehicle ? vehicle->GetComponent<RigidBody>() : nullptr;
    if (body == nullptr) {
        return;
    }
    // One degree per unit of speed each frame: it only has to look like rolling.
    transform().Rotate({glm::length(body->velocity()), 0.0f, 0.0f}, true);
}

} // namespace rh
