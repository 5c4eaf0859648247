#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "traffic/Lane.h"

namespace rh {

/// On a trigger volume tagged "start_lane_check": a car entering it holds `lane` and waits while it is occupied.
class CheckLane : public Component {
public:
    Ref<Lane> lane;
};

} // namespace rh
