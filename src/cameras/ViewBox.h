#pragma once

#include "platform/core/Math.h"

#include <optional>

namespace rh {

class BoxCollider;

/// A solid box the camera must stay out of and see past: a locomotive's or a wagon's body, a building.
struct ViewBox {
    Vector3 center{0.0f};
    /// Half the size along the box's own axes.
    Vector3 half{0.5f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// The box of a solid collider as its object stands now.
    static ViewBox Of(const BoxCollider& box);
    /// An upright box turned about the vertical axis.
    static ViewBox Upright(const Vector3& center, const Vector3& half, float yaw_degrees);

    /// The point lies inside the box grown by `margin` on every side.
    bool Contains(const Vector3& point, float margin = 0.0f) const;
    /// Where the segment from `from` to `to` first enters the box, as a distance from `from`; none if it misses
    /// or starts inside.
    std::optional<float> Entry(const Vector3& from, const Vector3& to) const;
    /// The radius of a sphere round the centre that holds the whole box.
    float Radius() const { return glm::length(half); }
};

} // namespace rh
