#pragma once

#include "platform/core/Math.h"

namespace rh {

/// An axis-aligned box in world space, as colliders report their extent.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 size{0.0f};

    static Bounds FromMinMax(const Vector3& min_corner, const Vector3& max_corner);

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    /// Points on the faces count as inside.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    /// Grows the box to take in `point`.
    void Encapsulate(const Vector3& point);
};

} // namespace rh
