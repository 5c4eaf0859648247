/*
 * Fills a follower's points from a path object's children on waking, or does nothing if either
 * reference is unset.
 */
#include "content/traffic/FollowerPath.h"

namespace rh {

void FollowerPath::Awake() {
    if (follower && path) {
        follower->SetPointsFromChildren(*path);
    }
}

} // namespace rh
