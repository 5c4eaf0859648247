/*
 * Sums the straight distances between neighbouring points, giving 0 for fewer than two, and keeps
 * the ribbon enlisted for drawing while enabled.
 */
#include "platform/render/Polyline.h"

#include "platform/render/RenderWorld.h"

namespace rh {

float Polyline::Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    return length;
}

void Polyline::OnEnable() {
    RenderWorld::Enlist(&RenderWorld::polylines, *this);
}

void Polyline::OnDisable() {
    RenderWorld::Delist(&RenderWorld::polylines, *this);
}

} // namespace rh
