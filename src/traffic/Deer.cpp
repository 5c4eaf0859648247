#include "traffic/Deer.h"

#include "platform/anim/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/spline/SplineFollower.h"

namespace rh {

void Deer::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(kTrainTag)) {
        return;
    }
    SplineFollower* follower = path_follow.Get();
    // A run under way goes on: a second train body meeting the volume must not pull the animal back to its start.
    if (follower != nullptr && follower->running()) {
        return;
    }
    if (Animation* clips = anim.Get()) {
        clips->CrossFade(anim_name);
    }
    if (follower != nullptr) {
        follower->Follow();
    }
}

} // namespace rh
