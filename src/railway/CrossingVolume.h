#pragma once

#include "platform/core/Component.h"
#include "railway/CaleFerata.h"

namespace rh {

/// A volume of a level crossing that is not on the crossing's own object. The trigger volume on the train's run
/// hands what enters and leaves it to the crossing; a start volume on a road approaching a scenic crossing starts
/// the passage when the first road user (any body) drives in, so the train passes while someone waits for it.
/// Uses the trigger events.
class CrossingVolume : public Component {
public:
    Ref<CaleFerata> crossing;
    /// A start volume rather than the crossing's trigger volume.
    bool starts_passage = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace rh
