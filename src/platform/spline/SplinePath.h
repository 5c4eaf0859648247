#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace rh {

enum class SplineShape {
    Polyline,  // straight between the points
    CatmullRom // a smooth curve through every point
};

/// A path through points, measured by distance along it. Curves are walked as a fine polyline, so speeds along
/// them are even and the length is that of the polyline walked.
class SplinePath {
public:
    SplinePath() = default;
    SplinePath(std::vector<Vector3> points, bool closed, SplineShape shape, int samples_per_segment = 16);

    bool empty() const { return samples_.size() < 2; }
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    bool closed() const { return closed_; }

    /// `distance` is clamped to the path (wrapped on a closed one).
    Vector3 PositionAt(float distance) const;
    /// Unit direction of travel at `distance`; zero on an empty path.
    Vector3 DirectionAt(float distance) const;

private:
    std::size_t SegmentAt(float& distance) const;

    std::vector<Vector3> samples_;
    std::vector<float> lengths_; // distance from the start to each sample
    bool closed_ = false;
};

} // namespace rh
