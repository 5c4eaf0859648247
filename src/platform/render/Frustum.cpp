/*
 * Turns a projection × view matrix into six world-space planes and tests boxes against them;
 * `TransformBox` brings a local box into that space.
 */
#include "platform/render/Frustum.h"

namespace rh {

Frustum Frustum::FromMatrix(const Matrix4& m) {
    Frustum frustum;
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z, so each plane
    // is the w row plus or minus another row.
    frustum.planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (glm::vec4& plane : frustum.planes_) {
        plane /= glm::length(glm::vec3(plane));
    }
    return frustum;
}

bool Frustum::IntersectsBox(const Vector3& low, const Vector3& high) const {
    for (const glm::vec4& plane : planes_) {
        // The box corner farthest along the plane's normal: if even it is outside, the whole box is.
        const Vector3 corner(plane.x >= 0.0f ? high.x : low.x, plane.y >= 0.0f ? high.y : low.y,
                             plane.z >= 0.0f ? high.z : low.z);
        if (glm::dot(Vector3(plane), corner) + plane.w < 0.0f) {
            return false;
        }
    }
    return true;
}

void TransformBox(const Matrix4& matrix, const Vector3& low, const Vector3& high, Vector3& out_low, Vector3& out_high) {
    const Vector3 centre = (low + high) * 0.5f;
    const Vector3 extent = (high - low) * 0.5f;
    const Vector3 world_centre = Vector3(matrix * glm::vec4(centre, 1.0f));
    const glm::mat3 basis(matrix);
    // Absolute axes keep the extent positive under any rotation: a box of half size 1 turned 45°
    // about Y gets a half width of 0.707 + 0.707 = 1.414.
    const Vector3 world_extent =
        glm::abs(basis[0]) * extent.x + glm::abs(basis[1]) * extent.y + glm::abs(basis[2]) * extent.z;
    out_low = world_centre - world_extent;
    out_high = world_centre + world_extent;
}

} // namespace rh
