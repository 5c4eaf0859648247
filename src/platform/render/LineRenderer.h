#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include <memory>
#include <vector>

namespace rh {

/// A line through a list of points, drawn as a camera-facing strip (the minimap's dashed destination line). This
/// is the model the renderer draws from; disabled, it is not drawn.
class LineRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    float start_width = 1.0f;
    float end_width = 1.0f;
    Color start_color = Color::White();
    Color end_color = Color::White();
    /// Points are in world space; otherwise relative to the object.
    bool use_world_space = true;
    /// Joins the last point back to the first.
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// New points start at the origin; dropped points are forgotten.
    void SetPositionCount(int count);
    /// Out of range is a programmer error: reported, and nothing changes.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }
    void SetWidth(float start, float end) {
        start_width = start;
        end_width = end;
    }
    /// The points in world space, as the renderer places them.
    std::vector<Vector3> WorldPositions() const;
    /// Along the points (and back to the first when `loop`), in world units.
    float Length() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vector3> positions_;
};

} // namespace rh
