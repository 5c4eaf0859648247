#pragma once

#include "platform/core/Component.h"

#include <cstdint>

namespace rh {

class MainGameplay;

/// A garage showroom locomotive ("Train_Garage/train"N): the figures and prices the garage shows for it.
class ShowroomTrain : public Component {
public:
    Ref<MainGameplay> main;
    /// The locomotive this model sells.
    std::int32_t veh_id = 0;
    std::int32_t train_price_coins = 50;
    /// XP the player must have; it is not spent.
    std::int32_t train_price_xp = 50;
    std::int32_t train_hp = 500;
    std::int32_t train_weight = 6000;
    std::int32_t train_speed = 120;
};

} // namespace rh
