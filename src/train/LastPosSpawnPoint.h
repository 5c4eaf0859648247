#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>

namespace rh {

/// A save checkpoint on the line: where the train is put back when the game resumes from here.
class LastPosSpawnPoint : public Component {
public:
    Ref<Transform> TrainPos;
    Ref<Transform> VagonPos;
    /// The city that counts as the current station from here on.
    std::int32_t current_station_id = 0;
};

} // namespace rh
