/*
 * Keeps the points of a line and registers it with RenderWorld while enabled. Points are stored as
 * given, and WorldPositions converts them on each call, so moving the object moves a line whose
 * points are relative to it. Length measures those converted points, so the object's scale counts.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>

namespace rh {

void LineRenderer::OnEnable() {
    RenderWorld::Enlist(&RenderWorld::line_renderers, *this);
}

void LineRenderer::OnDisable() {
    RenderWorld::Delist(&RenderWorld::line_renderers, *this);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0, since the cast would turn -1 into a huge size. Points below the
    // new count keep their values.
    positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (!RH_ASSERT(index >= 0 && index < positionCount(), "line point index out of range")) {
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (!RH_ASSERT(index >= 0 && index < positionCount(), "line point index out of range")) {
        return Vector3(0.0f);
    }
    return positions_[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (use_world_space) {
        return positions_;
    }
    std::vector<Vector3> world;
    world.reserve(positions_.size());
    for (const Vector3& point : positions_) {
        world.push_back(transform().TransformPoint(point));
    }
    return world;
}

float LineRenderer::Length() const {
    const std::vector<Vector3> points = WorldPositions();
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    // Two points have no separate closing edge: 3 units apart, they measure 3 and not 6.
    if (loop && points.size() > 2) {
        length += glm::length(points.front() - points.back());
    }
    return length;
}

} // namespace rh
