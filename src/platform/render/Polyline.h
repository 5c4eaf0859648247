#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include <memory>
#include <vector>

namespace rh {

/// A flat ribbon through world points, lying face up at its points' heights: the route drawn on the map, seen by
/// the overhead camera. Unlike a `LineRenderer` it does not turn towards the camera. The material's
/// "_RepeatCount" sets how often its texture repeats along the whole length (the dashes).
class Polyline : public Component {
public:
    std::vector<Vector3> points;
    float width = 4.0f;
    Color color = Color::White();
    std::shared_ptr<Material> material;

    float Length() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rh
