#pragma once

#include "platform/core/Math.h"

#include <array>

namespace rh {

/// The six planes of a view volume, for culling boxes before they reach the GPU.
class Frustum {
public:
    /// From a projection × view matrix (GL clip space).
    static Frustum FromMatrix(const Matrix4& view_projection);

    /// False only when the box lies wholly outside one plane (a box straddling corners may pass; never the reverse).
    bool IntersectsBox(const Vector3& low, const Vector3& high) const;

private:
    std::array<glm::vec4, 6> planes_{}; // inside where dot(xyz, p) + w >= 0
};

/// The world-space bounds of a local box moved by `matrix`.
void TransformBox(const Matrix4& matrix, const Vector3& low, const Vector3& high, Vector3& out_low, Vector3& out_high);

} // namespace rh
