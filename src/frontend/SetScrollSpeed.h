#pragma once

#include "platform/core/Component.h"

namespace rh {

/// Drives a scrolling material (the cloud layer) by game time: "_EnvTimer" of the object's own material copy
/// counts `speed` per second, backwards with `flipDirection`. Hooks: Update.
class SetScrollSpeed : public Component {
public:
    float speed = 1.0f;
    bool flipDirection = false;
    float timer = 0.0f;

    void Update() override;
};

} // namespace rh
