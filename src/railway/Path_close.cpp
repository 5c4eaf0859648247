/*
 * Sets a junction by switching scene objects on and off. Each branch setter writes both colliders,
 * so repeating it changes nothing. The choice zone is left as it was and needs its own call.
 */
#include "railway/Path_close.h"

namespace rh {

void Path_close::CloseRightWay() {
    if (Close_collider_LeftWay) {
        Close_collider_LeftWay->SetActive(false);
    }
    if (Close_collider_RightWay) {
        Close_collider_RightWay->SetActive(true);
    }
}

void Path_close::CloseLeftWay() {
    if (Close_collider_LeftWay) {
        Close_collider_LeftWay->SetActive(true);
    }
    if (Close_collider_RightWay) {
        Close_collider_RightWay->SetActive(false);
    }
}

void Path_close::CloseChooseWay() {
    if (Close_Chooseway) {
        Close_Chooseway->SetActive(false);
    }
}

void Path_close::ActivateChooseWay() {
    if (Close_Chooseway) {
        Close_Chooseway->SetActive(true);
    }
}

} // namespace rh
