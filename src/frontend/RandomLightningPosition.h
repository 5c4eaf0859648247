#pragma once

#include "platform/core/Component.h"

namespace rh {

/// Where the storm strikes next: every 2 s of game time the object jumps to a random spot of the sky around its
/// parent, 45 m up. Hooks: Update.
class RandomLightningPosition : public Component {
public:
    static constexpr float kInterval = 2.0f;
    static constexpr float kHeight = 45.0f;

    float timer = 0.0f;

    void Update() override;
};

} // namespace rh
