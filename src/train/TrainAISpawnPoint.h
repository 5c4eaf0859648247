#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rh {

/// On the zone that launches a computer-driven train: where, and heading which way, the train is placed.
class TrainAISpawnPoint : public Component {
public:
    Ref<Transform> trainAiSpawnPoint;
};

} // namespace rh
