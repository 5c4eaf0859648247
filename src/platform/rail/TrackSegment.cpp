#include "platform/rail/TrackSegment.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// The spline is walked at this step (units of horizontal chord) to measure its length before resampling.
constexpr float kMeasureStep = 0.25f;
constexpr float kMergeDistance = 1e-3f;

struct Hermite {
    float h00, h10, h01, h11; // position weights
    float d00, d10, d01, d11; // derivative weights (per unit of the curve parameter)
};

Hermite HermiteWeights(float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return {2 * u3 - 3 * u2 + 1, u3 - 2 * u2 + u,    -2 * u3 + 3 * u2, u3 - u2,
            6 * u2 - 6 * u,      3 * u2 - 4 * u + 1, -6 * u2 + 6 * u,  3 * u2 - 2 * u};
}

Vector2 Horizontal(const Vector3& v) {
    return {v.x, v.z};
}

// Tangent of a centripetal Catmull-Rom span at its first point (p1), scaled to the span p1..p2.
Vector2 CentripetalTangent(Vector2 p0, Vector2 p1, Vector2 p2, float span_knot) {
    const float k0 = std::max(std::sqrt(glm::length(p1 - p0)), 1e-4f);
    const float k1 = std::max(std::sqrt(glm::length(p2 - p1)), 1e-4f);
    return ((p1 - p0) / k0 - (p2 - p0) / (k0 + k1) + (p2 - p1) / k1) * span_knot;
}

// A dense walk of the curve before it is resampled at even distances.
struct MeasuredPoint {
    Vector3 position;
    Vector3 tangent;
    double distance; // along the rails; doubles so kilometres of small steps do not drift
};

// One Hermite span of the horizontal curve between two knots, with its end tangents.
struct Span {
    Vector2 p1, p2, m1, m2;
};

// A step of the dense walk over the horizontal curve.
struct Walked {
    Vector2 xz;
    Vector2 heading; // unit
    double run;      // horizontal distance from the first point
    std::size_t span;
};

// Control points closer than the merge distance (horizontally) to the previous one are dropped.
std::vector<Vector3> MergeCloseKnots(std::span<const Vector3> points) {
    std::vector<Vector3> knots;
    for (const Vector3& point : points) {
        if (knots.empty() || glm::length(Horizontal(point) - Horizontal(knots.back())) > kMergeDistance) {
            knots.push_back(point);
        }
    }
    return knots;
}

// Horizontal curve: one Hermite span per pair of knots. The end tangents follow the given directions, so two
// segments that meet with the same direction have one heading at the joint.
std::vector<Span> HorizontalSpans(const std::vector<Vector3>& knots, const TrackSegment::EndDirections& directions) {
    const std::size_t count = knots.size();
    std::vector<Vector2> xz(count);
    for (std::size_t i = 0; i < count; ++i) {
        xz[i] = Horizontal(knots[i]);
    }
    auto unit_or = [](std::optional<Vector3> direction, Vector2 fallback) {
        if (direction && glm::length(Horizontal(*direction)) > 1e-6f) {
            return glm::normalize(Horizontal(*direction));
        }
        return glm::normalize(fallback);
    };
    std::vector<Span> spans(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector2 p1 = xz[i];
        const Vector2 p2 = xz[i + 1];
        const float chord = glm::length(p2 - p1);
        const float knot = std::sqrt(chord);
        Vector2 m1;
        Vector2 m2;
        if (i == 0) {
            m1 = unit_or(directions.start, p2 - p1) * chord;
        } else {
            m1 = CentripetalTangent(xz[i - 1], p1, p2, knot);
        }
        if (i + 2 == count) {
            m2 = unit_or(directions.end, p2 - p1) * chord;
        } else {
            // The same bracket as the next span's start tangent, so the heading is continuous at the knot.
            const Vector2 p3 = xz[i + 2];
            const float k0 = knot;
            const float k1 = std::max(std::sqrt(glm::length(p3 - p2)), 1e-4f);
            m2 = ((p2 - p1) / k0 - (p3 - p1) / (k0 + k1) + (p3 - p2) / k1) * knot;
        }
        spans[i] = {p1, p2, m1, m2};
    }
    return spans;
}

// Walks the horizontal curve densely, measuring horizontal run at every step; `knot_run` gets the run at each knot.
std::vector<Walked> WalkSpans(const std::vector<Span>& spans, std::vector<double>& knot_run) {
    std::vector<Walked> walk;
    knot_run.assign(spans.size() + 1, 0.0);
    double run = 0.0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        const int steps = std::clamp(static_cast<int>(std::ceil(glm::length(s.p2 - s.p1) / kMeasureStep)), 4, 1 << 20);
        for (int k = (i == 0 ? 0 : 1); k <= steps; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(steps);
            const Hermite w = HermiteWeights(u);
            const Vector2 p = w.h00 * s.p1 + w.h10 * s.m1 + w.h01 * s.p2 + w.h11 * s.m2;
            Vector2 d = w.d00 * s.p1 + w.d10 * s.m1 + w.d01 * s.p2 + w.d11 * s.m2;
            if (glm::dot(d, d) < 1e-12f) {
                d = s.p2 - s.p1;
            }
            if (!walk.empty()) {
                run += static_cast<double>(glm::length(p - walk.back().xz));
            }
            walk.push_back({p, glm::normalize(d), run, i});
        }
        knot_run[i + 1] = run;
    }
    return walk;
}

// Height profile: a cubic in horizontal run through the knots' heights. Inner slopes are a weighted harmonic mean of
// the grades either side, zero where the grade turns (Fritsch-Butland), so the rails never dip before a climb nor
// overshoot a summit, and a steady grade stays exactly steady. The ends take the given grade if any.
std::vector<float> KnotSlopes(const std::vector<Vector3>& knots, const std::vector<double>& knot_run,
                              const TrackSegment::EndDirections& directions) {
    const std::size_t count = knots.size();
    std::vector<float> slope(count, 0.0f);
    auto grade_of = [](const std::optional<Vector3>& direction) -> std::optional<float> {
        if (!direction) {
            return std::nullopt;
        }
        const float horizontal = glm::length(Horizontal(*direction));
        return horizontal > 1e-6f ? std::optional<float>(direction->y / horizontal) : std::nullopt;
    };
    auto run_between = [&knot_run](std::size_t i) {
        return static_cast<float>(std::max(knot_run[i + 1] - knot_run[i], 1e-6));
    };
    auto grade_between = [&](std::size_t i) { return (knots[i + 1].y - knots[i].y) / run_between(i); };
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0) {
            slope[i] = grade_of(directions.start).value_or(grade_between(0));
        } else if (i + 1 == count) {
            slope[i] = grade_of(directions.end).value_or(grade_between(i - 1));
        } else {
            const float before = grade_between(i - 1);
            const float after = grade_between(i);
            if (before * after > 0.0f) {
                const float d0 = run_between(i - 1);
                const float d1 = run_between(i);
                const float w0 = 2.0f * d1 + d0;
                const float w1 = d1 + 2.0f * d0;
                slope[i] = (w0 + w1) / (w0 / before + w1 / after);
            }
        }
    }
    return slope;
}

// Lifts the horizontal walk onto the height profile and measures its distance along the rails.
std::vector<MeasuredPoint> LiftOntoProfile(const std::vector<Walked>& walk, const std::vector<Vector3>& knots,
                                           const std::vector<double>& knot_run, const std::vector<float>& slope) {
    std::vector<MeasuredPoint> measured;
    measured.reserve(walk.size());
    for (const Walked& w : walk) {
        const std::size_t i = w.span;
        const auto span_run = static_cast<float>(std::max(knot_run[i + 1] - knot_run[i], 1e-6));
        const auto t = static_cast<float>(std::clamp((w.run - knot_run[i]) / span_run, 0.0, 1.0));
        const Hermite h = HermiteWeights(t);
        const float height =
            h.h00 * knots[i].y + h.h10 * span_run * slope[i] + h.h01 * knots[i + 1].y + h.h11 * span_run * slope[i + 1];
        const float grade = (h.d00 * knots[i].y + h.d10 * span_run * slope[i] + h.d01 * knots[i + 1].y +
                             h.d11 * span_run * slope[i + 1]) /
                            span_run;
        const Vector3 position(w.xz.x, height, w.xz.y);
        const Vector3 tangent = glm::normalize(Vector3(w.heading.x, grade, w.heading.y));
        const double along =
            measured.empty() ? 0.0 : measured.back().distance + glm::length(position - measured.back().position);
        measured.push_back({position, tangent, along});
    }
    return measured;
}

// Resamples the measured curve at even distances along the rails; both ends are kept exactly.
void ResampleEvenly(const std::vector<MeasuredPoint>& measured, float spacing, std::vector<Vector3>& positions,
                    std::vector<Vector3>& tangents) {
    const std::size_t intervals = positions.size() - 1;
    std::size_t j = 0;
    for (std::size_t k = 0; k <= intervals; ++k) {
        const double at = k == intervals ? measured.back().distance : static_cast<double>(spacing) * k;
        while (j + 2 < measured.size() && measured[j + 1].distance < at) {
            ++j;
        }
        const MeasuredPoint& a = measured[j];
        const MeasuredPoint& b = measured[std::min(j + 1, measured.size() - 1)];
        const double gap = b.distance - a.distance;
        const auto f = static_cast<float>(gap > 1e-9 ? std::clamp((at - a.distance) / gap, 0.0, 1.0) : 0.0);
        positions[k] = a.position + (b.position - a.position) * f;
        tangents[k] = glm::normalize(a.tangent + (b.tangent - a.tangent) * f);
    }
    positions.front() = measured.front().position;
    positions.back() = measured.back().position;
    tangents.front() = measured.front().tangent;
    tangents.back() = measured.back().tangent;
}

} // namespace

Vector3 TrackUp(const Vector3& tangent) {
    Vector3 right = glm::cross(Vector3(0, 1, 0), tangent);
    if (glm::dot(right, right) < 1e-12f) {
        return {0, 0, -1}; // rails never run vertical; any square axis will do
    }
    right = glm::normalize(right);
    return glm::cross(tangent, right);
}

TrackSegment TrackSegment::FromControlPoints(std::span<const Vector3> points, const EndDirections& directions) {
    const std::vector<Vector3> knots = MergeCloseKnots(points);
    TrackSegment segment;
    if (knots.size() < 2) {
        Log::Error("Track segment needs two distinct control points, got {}; made a stub", points.size());
        const Vector3 at = points.empty() ? Vector3(0.0f) : points.front();
        segment.positions_ = {at, at + Vector3(0, 0, 1)};
        segment.tangents_ = {Vector3(0, 0, 1), Vector3(0, 0, 1)};
        segment.length_ = 1.0f;
        segment.spacing_ = 1.0f;
        return segment;
    }
    const std::vector<Span> spans = HorizontalSpans(knots, directions);
    std::vector<double> knot_run;
    const std::vector<Walked> walk = WalkSpans(spans, knot_run);
    const std::vector<float> slope = KnotSlopes(knots, knot_run, directions);
    const std::vector<MeasuredPoint> measured = LiftOntoProfile(walk, knots, knot_run, slope);

    const auto length = static_cast<float>(measured.back().distance);
    const auto intervals = static_cast<std::size_t>(std::max(1.0f, std::round(length / kSampleSpacing)));
    segment.length_ = length;
    segment.spacing_ = length / static_cast<float>(intervals);
    segment.positions_.resize(intervals + 1);
    segment.tangents_.resize(intervals + 1);
    ResampleEvenly(measured, segment.spacing_, segment.positions_, segment.tangents_);
    return segment;
}

TrackPose TrackSegment::PoseAt(float distance) const {
    const float at = std::clamp(distance, 0.0f, length_);
    const std::size_t last = positions_.size() - 1;
    const std::size_t i = std::min(static_cast<std::size_t>(at / spacing_), last - 1);
    const float u = std::clamp((at - spacing_ * static_cast<float>(i)) / spacing_, 0.0f, 1.0f);
    const Hermite w = HermiteWeights(u);
    const Vector3 m0 = tangents_[i] * spacing_;
    const Vector3 m1 = tangents_[i + 1] * spacing_;
    TrackPose pose;
    pose.position = w.h00 * positions_[i] + w.h10 * m0 + w.h01 * positions_[i + 1] + w.h11 * m1;
    const Vector3 d = w.d00 * positions_[i] + w.d10 * m0 + w.d01 * positions_[i + 1] + w.d11 * m1;
    pose.tangent = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : tangents_[i];
    pose.up = TrackUp(pose.tangent);
    return pose;
}

Vector3 TrackSegment::PositionAt(float distance) const {
    return PoseAt(distance).position;
}

Vector3 TrackSegment::TangentAt(float distance) const {
    return PoseAt(distance).tangent;
}

Vector3 TrackSegment::OutwardDirection(SegmentSide side) const {
    return side == SegmentSide::Start ? -tangents_.front() : tangents_.back();
}

Vector3 TrackSegment::EndPosition(SegmentSide side) const {
    return side == SegmentSide::Start ? positions_.front() : positions_.back();
}

} // namespace rh
