#pragma once

#include "platform/core/Math.h"

namespace rh {

class BoxCollider;

/// An upright box turned about the vertical axis: a road user's body or a building's footprint, as the traffic's
/// watch compares them.
struct RoadBox {
    Vector3 center{0.0f};
    /// Half the size along the box's own x, y and z.
    Vector3 half{0.5f};
    float yaw_degrees = 0.0f;

    /// The box of a collider as its object stands now (its yaw only: road users stay upright).
    static RoadBox Of(const BoxCollider& box);
    /// The boxes intersect by more than `slack` metres on every axis that separates them.
    bool Overlaps(const RoadBox& other, float slack = 0.0f) const;
};

} // namespace rh
