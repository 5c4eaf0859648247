/*
 * Watches the distance to the train and pays a one-time bonus for the horn. LateUpdate starts runs
 * of Timer, and `usedHorn` lets only one of them get as far as the payment.
 */
#include "railway/StationCheck.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "session/MainGameplay.h"
#include "train/TrainController.h"

#include <glm/geometric.hpp>

#include <string>

namespace rh {

void StationCheck::LateUpdate() {
    if (!main) {
        return;
    }
    TrainController* train = main->train;
    if (train == nullptr) {
        return;
    }
    const Vector3 offset = train->transform().Position() - transform().Position();
    // A new run every close frame; all but the first one that finds the horn sounding end at once.
    if (glm::dot(offset, offset) < closeDistance * closeDistance && train->vagons_attached) {
        StartSequence(Timer());
    }
}

Sequence StationCheck::Timer() {
    if (usedHorn) {
        co_return;
    }
    TrainController* train = main ? main->train.Get() : nullptr;
    if (train == nullptr || !train->isHornPressed()) {
        usedHorn = false;
        co_return;
    }
    Log::Info("{}", train->isHornPressed());
    float counted = 0.0f;
    // The horn is tested only before this loop, so letting go of it early does not stop the count.
    // With frames of 0.5 s the loop makes ten passes.
    while (counted < kHornSeconds) {
        counted += Time::deltaTime();
        if (main && main->horn_used) {
            main->horn_used->SetActive(true);
        }
        usedHorn = true;
        co_await NextFrame();
    }
    if (!main) {
        co_return;
    }
    if (main->horn_used) {
        main->horn_used->SetActive(false);
    }
    main->xp_per_job += kHornBonusXp;
    if (main->xp_txt) {
        main->xp_txt->SetText(std::to_string(main->xp_per_job));
    }
}

} // namespace rh
