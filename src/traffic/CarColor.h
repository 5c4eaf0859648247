#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace rh {

/// Paints a car's body: each frame the renderer's own copy of its first material takes `carColor`, so every car
/// of a template may wear its own colour while sharing the mesh. Uses Awake and Update.
class CarColor : public Component {
public:
    Color carColor = Color::White();
    /// The renderer on this object, found when the component is created.
    Ref<MeshRenderer> carRenderer;

    void Awake() override;
    void Update() override;
};

} // namespace rh
