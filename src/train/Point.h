#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace rh {

class TrainStation;

/// The job-load point in front of a city station: its marker hides while the train stands at it and comes back
/// a few seconds after it is released. Uses LateUpdate.
class Point : public Component {
public:
    static constexpr float kUnhideDelay = 3.0f;

    /// The visible marker.
    Ref<GameObject> to_hide;
    /// Game time of the last `Unhide`.
    float last_update = 0.0f;
    /// A reappearance is pending.
    bool unhide = false;
    Ref<TrainStation> train_station;

    void Hide();
    void Unhide();
    void LateUpdate() override;
};

} // namespace rh
