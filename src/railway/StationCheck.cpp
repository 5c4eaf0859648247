/*
 * Polls the distance to the locomotive and starts a timed run that pays the horn bonus. `usedHorn`
 * links the runs: the first to hear the horn sets it, and later ones stop on it.
 */
#include "railway/StationCheck.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <glm/geometric.hpp>

namespace rh {

void StationCheck::LateUpdate() {
    const StationCheckSession* session = main.Get();
    const Transform* train = session != nullptr ? session->LocomotivePose() : nullptr;
    if (train == nullptr) {
        return;
    }
    // Squared lengths are compared, so a distance of 300 is tested as 90000.
    const Vector3 offset = train->Position() - transform().Position();
    // A new run every close frame; all but the first one that finds the horn sounding end at once.
    if (glm::dot(offset, offset) < closeDistance * closeDistance && session->WagonsCoupled()) {
        StartSequence(Timer());
    }
}

Sequence StationCheck::Timer() {
    if (usedHorn) {
        co_return;
    }
    const StationCheckSession* session = main.Get();
    const bool horn = session != nullptr && session->LocomotivePose() != nullptr && session->HornSounding();
    if (!horn) {
        usedHorn = false;
        co_return;
    }
    Log::Debug("{}", horn);
    float counted = 0.0f;
    // The horn is not read again in this loop, so a short blast is enough to earn the bonus.
    while (counted < kHornSeconds) {
        counted += Time::deltaTime();
        if (StationCheckSession* shown = main.Get()) {
            shown->ShowHornUsed(true);
        }
        // Set before the first wait, so runs started on later frames end at once.
        usedHorn = true;
        co_await NextFrame();
    }
    // Fetched again because the session may have gone during the wait; then no bonus is paid.
    StationCheckSession* still_there = main.Get();
    if (still_there == nullptr) {
        co_return;
    }
    still_there->ShowHornUsed(false);
    still_there->AddJobXp(kHornBonusXp);
}

} // namespace rh
