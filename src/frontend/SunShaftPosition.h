#pragma once

#include "platform/core/Component.h"

namespace rh {

/// Ties the weather system's sun glow to the sun-shaft effect of this object's camera, so the glow the camera
/// draws sits where the sky's sun is. Hooks: Start.
class SunShaftPosition : public Component {
public:
    static constexpr const char* kSunGlow = "SunGlow";

    void Start() override;
};

} // namespace rh
