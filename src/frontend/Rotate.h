#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rh {

/// Spins a decorative object (a cloud layer, a fan) about its own axes. It starts turned by a random share of one
/// second's spin, so like objects do not turn in step. Hooks: Start, Update.
class Rotate : public Component {
public:
    /// Degrees per second about the object's own x, y and z axes.
    Vector3 speed{0.0f};

    void Start() override;
    void Update() override;
};

} // namespace rh
