/*
 * Puts each listed person back at the stored local place whenever the component is enabled,
 * halting any spline walk first and restarting the animation last.
 */
#include "content/traffic/WaitingPassengers.h"

#include "platform/anim/Animation.h"
#include "platform/spline/SplineFollower.h"

namespace rh {

void WaitingPassengers::OnEnable() {
    for (const Place& place : places) {
        // Someone who no longer exists is skipped and the others are still reset.
        GameObject* person = place.person.Get();
        if (person == nullptr) {
            continue;
        }
        if (auto* follower = person->GetComponent<SplineFollower>()) {
            follower->Pause();
        }
        person->transform().SetLocalPosition(place.local_position);
        person->transform().SetLocalRotation(place.local_rotation);
        person->SetActive(true);
        // Back to idling where the walk stopped them.
        if (auto* anim = person->GetComponent<Animation>()) {
            anim->Stop();
            // Without a default clip the person simply stays stopped.
            if (anim->clip) {
                anim->Play();
            }
        }
    }
}

} // namespace rh
