#include "railway/Pasager.h"

#include <glm/geometric.hpp>

namespace rh {

namespace {
// Closer than this to the last waypoint the person has arrived.
constexpr float kArrivalDistance = 0.25f;
} // namespace

void Pasager::GoToBus(GameObject* train) {
    veh = train;
    ExitBus();
}

void Pasager::ExitBus() {
    if (anim) {
        anim->CrossFade(anim_name);
    }
    if (path_follow) {
        path_follow->Follow();
    }
}

void Pasager::LateUpdate() {
    if (!human || !lastWaypoint) {
        return;
    }
    const Vector3 offset = human->transform().Position() - lastWaypoint->transform().Position();
    if (glm::length(offset) < kArrivalDistance) {
        if (anim) {
            anim->Stop();
        }
        gameObject().SetActive(false);
    }
}

} // namespace rh
