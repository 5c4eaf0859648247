/*
 * Relays trigger events to the linked crossing; in start mode, an entering collider with a rigid
 * body calls `Initiate` instead and exits are ignored.
 */
#include "railway/CrossingVolume.h"

#include "platform/physics/RigidBody.h"

namespace rh {

void CrossingVolume::OnTriggerEnter(Collider& other) {
    if (!crossing) {
        return;
    }
    if (!starts_passage) {
        crossing->OnTriggerEnter(other);
    } else if (other.attachedRigidbody() != nullptr) {
        crossing->Initiate();
    }
}

void CrossingVolume::OnTriggerExit(Collider& other) {
    if (crossing && !starts_passage) {
        crossing->OnTriggerExit(other);
    }
}

} // namespace rh
