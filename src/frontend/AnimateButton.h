#pragma once

#include "platform/core/Component.h"

namespace rh {

/// Starts the looping attention wiggle of a button when the scene starts. Hooks: Start.
class AnimateButton : public Component {
public:
    void Start() override;
};

} // namespace rh
