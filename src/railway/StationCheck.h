#pragma once

#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Sequence.h"
#include "railway/StationCheckSession.h"

namespace rh {

/// A horn check near a station: sounding the horn within `closeDistance` while wagons are coupled pays a bonus
/// into the job under way, once per check for the whole scene. Uses LateUpdate and the timed sequence "Timer".
class StationCheck : public Component {
public:
    InterfaceRef<StationCheckSession> main;
    float closeDistance = 300.0f;
    /// The bonus of this check has been started; never cleared once set.
    bool usedHorn = false;

    void LateUpdate() override;

    /// Started each frame the train is close with wagons; only the first run with the horn sounding counts.
    Sequence Timer();

    static constexpr float kHornSeconds = 5.0f;
    static constexpr int kHornBonusXp = 100;
};

} // namespace rh
