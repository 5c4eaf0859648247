#include "railway/Path_choose.h"

namespace rh {

// The guide activated last holds the switch, so the other one is let go first.
void Path_choose::RightWay() {
    if (Collider_LeftWay) {
        Collider_LeftWay->SetActive(false);
    }
    if (Collider_RightWay) {
        Collider_RightWay->SetActive(true);
    }
}

void Path_choose::LeftWay() {
    if (Collider_LeftWay) {
        Collider_LeftWay->SetActive(true);
    }
    if (Collider_RightWay) {
        Collider_RightWay->SetActive(false);
    }
}

} // namespace rh
