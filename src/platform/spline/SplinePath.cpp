/*
 * Turns control points into a chain of straight pieces that can be queried by distance. The
 * constructor fills two parallel arrays, the sampled positions and the running length at each
 * sample. `PositionAt` and `DirectionAt` both find their piece through `SegmentAt`, so equal
 * distances mean equal steps along the chain, however unevenly the control points are spaced.
 */
#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// The curve runs from `p1` at t = 0 to `p2` at t = 1; the outer points only shape the slopes. At t
// = 0 just 0.5 * 2 * `p1` remains.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

} // namespace

// Closing takes at least three points; with fewer the path is treated as open.
SplinePath::SplinePath(std::vector<Vector3> points, bool closed, SplineShape shape, int samples_per_segment)
    : closed_(closed && points.size() > 2) {
    const std::size_t count = points.size();
    if (count == 0) {
        return;
    }
    // Four points make four segments when closed, the last leading back to the first point, and
    // three when open.
    const std::size_t segments = closed_ ? count : count - 1;
    const int steps = shape == SplineShape::CatmullRom ? std::max(1, samples_per_segment) : 1;
    const auto point = [&](long i) {
        const long n = static_cast<long>(count);
        if (closed_) {
            // The added `n` keeps negative indices in range: with four points, -1 becomes 3.
            return points[static_cast<std::size_t>(((i % n) + n) % n)];
        }
        // The open ends are mirrored, so the curve leaves its first point heading for the second.
        if (i < 0) {
            // With points at 0 and 10 this gives -10. A single point mirrors onto itself.
            return 2.0f * points[0] - points[std::min<std::size_t>(1, count - 1)];
        }
        if (i >= n) {
            return 2.0f * points[count - 1] - points[count >= 2 ? count - 2 : 0];
        }
        return points[static_cast<std::size_t>(i)];
    };
    samples_.push_back(points[0]);
    for (std::size_t s = 0; s < segments; ++s) {
        const long i = static_cast<long>(s);
        // Starts at 1 because the sample at t = 0 is already there as the end of the segment
        // before.
        for (int step = 1; step <= steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            samples_.push_back(shape == SplineShape::CatmullRom
                                   ? CatmullRom(point(i - 1), point(i), point(i + 1), point(i + 2), t)
                                   : point(i + 1));
        }
    }
    lengths_.reserve(samples_.size());
    lengths_.push_back(0.0f);
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        lengths_.push_back(lengths_.back() + glm::length(samples_[i] - samples_[i - 1]));
    }
}

// Needs at least two samples. `distance` is wrapped or clamped in place, and callers go on with
// the adjusted value: on a closed path of length 10, -3 becomes 7.
std::size_t SplinePath::SegmentAt(float& distance) const {
    const float total = length();
    if (closed_ && total > 0.0f) {
        distance = std::fmod(distance, total);
        if (distance < 0.0f) {
            distance += total;
        }
    } else {
        distance = std::clamp(distance, 0.0f, total);
    }
    // Finds the first sample beyond the distance; the piece starts one before it. With lengths 0,
    // 5, 10, a distance of 5 gives piece 1. At 10 nothing lies beyond, and the clamp picks the
    // last piece, again 1.
    const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    const std::size_t index = static_cast<std::size_t>(after - lengths_.begin());
    return std::clamp<std::size_t>(index, 1, samples_.size() - 1) - 1;
}

Vector3 SplinePath::PositionAt(float distance) const {
    if (samples_.empty()) {
        return Vector3(0.0f);
    }
    if (empty()) {
        return samples_.front();
    }
    const std::size_t i = SegmentAt(distance);
    const float span = lengths_[i + 1] - lengths_[i];
    // With lengths 0, 5, 10, a distance of 7 gives (7 - 5) / 5 = 0.4 of piece 1. A zero-length
    // piece yields its start instead of a division by zero.
    const float t = span > 0.0f ? (distance - lengths_[i]) / span : 0.0f;
    return samples_[i] + (samples_[i + 1] - samples_[i]) * std::clamp(t, 0.0f, 1.0f);
}

Vector3 SplinePath::DirectionAt(float distance) const {
    if (empty()) {
        return Vector3(0.0f);
    }
    std::size_t i = SegmentAt(distance);
    // Points given twice make zero-length pieces; look past them.
    while (i + 1 < samples_.size() && lengths_[i + 1] - lengths_[i] <= 1e-6f) {
        ++i;
    }
    // Only zero-length pieces were left up to the last sample, so there is no direction to
    // normalise; callers must expect a zero vector.
    if (i + 1 >= samples_.size()) {
        return Vector3(0.0f);
    }
    return glm::normalize(samples_[i + 1] - samples_[i]);
}

} // namespace rh
