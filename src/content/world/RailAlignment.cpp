/*
 * Computes positions, directions and heights along a closed rail line from its corner polygon and
 * height profile. The constructor lays the ring out as alternating straights and arcs, each with
 * its starting chainage. A plan query then wraps its chainage, finds the element by binary search
 * and evaluates that element's formula. Height comes separately from the sorted profile, and Point
 * and Direction combine the two.
 */
#include "content/world/RailAlignment.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Facing +Z (0, 0, 1) gives +X (1, 0, 0). The length is kept for a horizontal input.
Vector3 RightOf(const Vector3& direction) {
    return Vector3(direction.z, 0.0f, -direction.x);
}

} // namespace

// A quarter of the way in gives about 0.156 and halfway gives 0.5. The zero slope at both ends
// lets ramps meet level stretches without a kink.
float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

RailAlignment::RailAlignment(const std::vector<NetworkData::Corner>& corners,
                             const std::vector<NetworkData::ProfilePoint>& profile)
    : profile_(profile) {
    const std::size_t n = corners.size();
    if (n < 3) {
        error_ = "the main line needs at least three corners";
        return;
    }
    // Indices wrap, so callers write i + n - 1 for the previous corner, which avoids going below
    // zero at i = 0.
    auto corner = [&](std::size_t i) { return Vector3(corners[i % n].x, 0.0f, corners[i % n].z); };
    // Per corner: the tangent points where its curve starts (a) and ends (b), and the curve itself.
    std::vector<Vector3> a(n), b(n);
    std::vector<Element> curves(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 c = corner(i);
        const Vector3 in = glm::normalize(c - corner(i + n - 1));
        const Vector3 out = glm::normalize(corner(i + 1) - c);
        // Rounding can push the dot product just past 1, where acos would return NaN.
        const float cos_turn = std::clamp(glm::dot(in, out), -1.0f, 1.0f);
        const float deflection = std::acos(cos_turn);
        const float radius = corners[i].radius;
        // The distance from the corner to where its curve begins and ends. A right-angle turn of
        // radius 100 uses 100 m of each side and has an arc about 157 m long.
        const float tangent = radius * std::tan(deflection * 0.5f);
        a[i] = c - in * tangent;
        b[i] = c + out * tangent;
        Element& curve = curves[i];
        curve.turn = glm::dot(out, RightOf(in)) >= 0.0f ? 1.0f : -1.0f;
        curve.radius = radius;
        curve.length = radius * deflection;
        // The centre lies one radius towards the inside of the turn. The radius must be above
        // zero, since the next line divides by it.
        curve.origin = a[i] + RightOf(in) * curve.turn * radius;
        curve.axis_a = (a[i] - curve.origin) / radius;
        curve.axis_b = in;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vector3 run = a[j] - b[i];
        const float side = glm::length(corner(j) - corner(i));
        // Each side has to hold the tangent lengths of both its corners: 300 m takes 100 and 150
        // and leaves a 50 m straight. An exact fit is allowed and leaves a straight of length
        // zero.
        if (glm::length(b[i] - corner(i)) + glm::length(a[j] - corner(j)) > side) {
            error_ = fmt::format("the curves of corners {} and {} overlap on the side between them", i, j);
            elements_.clear();
            return;
        }
        Element straight;
        straight.start = length_;
        straight.length = glm::length(run);
        straight.origin = b[i];
        // A straight of length zero has no direction of its own, so it gets a fixed one instead of
        // a division by zero.
        straight.axis_b = straight.length > 0.0f ? run / straight.length : Vector3(0.0f, 0.0f, 1.0f);
        elements_.push_back(straight);
        length_ += straight.length;
        Element curve = curves[j];
        curve.start = length_;
        elements_.push_back(curve);
        length_ += curve.length;
    }
    // Height walks the points in ascending order and needs at least one; an empty profile becomes
    // a level line at height 0.
    std::sort(profile_.begin(), profile_.end(), [](const auto& p, const auto& q) { return p.chainage < q.chainage; });
    if (profile_.empty()) {
        profile_.push_back({0.0f, 0.0f});
    }
}

float RailAlignment::Wrap(float chainage) const {
    if (length_ <= 0.0f) {
        return 0.0f;
    }
    // fmod keeps the sign of its input. On a 1000 m ring, -30 becomes 970 and 1000 becomes 0.
    const float folded = std::fmod(chainage, length_);
    return folded < 0.0f ? folded + length_ : folded;
}

const RailAlignment::Element& RailAlignment::ElementAt(float chainage) const {
    // Takes the last element that starts at or before the chainage, so a boundary belongs to the
    // element that begins there. Expects a wrapped chainage and a ring with elements.
    const auto after = std::upper_bound(elements_.begin(), elements_.end(), chainage,
                                        [](float s, const Element& e) { return s < e.start; });
    return after == elements_.begin() ? elements_.front() : *(after - 1);
}

Vector3 RailAlignment::Position2D(float chainage) const {
    if (elements_.empty()) {
        return Vector3(0.0f);
    }
    const float s = Wrap(chainage);
    const Element& e = ElementAt(s);
    const float u = s - e.start;
    // A radius of zero marks a straight.
    if (e.radius <= 0.0f) {
        return e.origin + e.axis_b * u;
    }
    const float angle = u / e.radius;
    return e.origin + e.radius * (std::cos(angle) * e.axis_a + std::sin(angle) * e.axis_b);
}

Vector3 RailAlignment::Tangent2D(float chainage) const {
    if (elements_.empty()) {
        return Vector3(0.0f, 0.0f, 1.0f);
    }
    const float s = Wrap(chainage);
    const Element& e = ElementAt(s);
    if (e.radius <= 0.0f) {
        return e.axis_b;
    }
    const float angle = (s - e.start) / e.radius;
    // The derivative of the arc formula in Position2D, so it points the way of growing chainage
    // for left and right curves alike.
    return glm::normalize(-std::sin(angle) * e.axis_a + std::cos(angle) * e.axis_b);
}

Vector3 RailAlignment::Right(float chainage) const {
    return RightOf(Tangent2D(chainage));
}

float RailAlignment::Curvature(float chainage) const {
    if (elements_.empty()) {
        return 0.0f;
    }
    const Element& e = ElementAt(Wrap(chainage));
    return e.radius > 0.0f ? e.turn / e.radius : 0.0f;
}

float RailAlignment::Height(float chainage) const {
    float s = Wrap(chainage);
    // Before the first profile point the line is still on the span that closes the ring, so a lap
    // is added. With points at 100 and 600 on a 1000 m ring, chainage 50 becomes 1050, nine tenths
    // of the way from 600 to 1100.
    if (s < profile_.front().chainage) {
        s += length_;
    }
    for (std::size_t i = 0; i < profile_.size(); ++i) {
        const auto& from = profile_[i];
        const NetworkData::ProfilePoint to =
            i + 1 < profile_.size()
                ? profile_[i + 1]
                : NetworkData::ProfilePoint{profile_.front().chainage + length_, profile_.front().height};
        if (s <= to.chainage) {
            // The floor prevents a division by zero when two points share a chainage.
            const float span = std::max(to.chainage - from.chainage, 1e-3f);
            return from.height + (to.height - from.height) * SmoothStep01((s - from.chainage) / span);
        }
    }
    return profile_.front().height;
}

float RailAlignment::Grade(float chainage) const {
    constexpr float kStep = 0.5f;
    // Height difference over one metre centred on the point. Height wraps its input, so this also
    // works across chainage 0.
    return (Height(chainage + kStep) - Height(chainage - kStep)) / (2.0f * kStep);
}

Vector3 RailAlignment::Point(float chainage, float offset) const {
    // The offset is horizontal; the height stays that of the main line at this chainage.
    Vector3 p = Position2D(chainage) + Right(chainage) * offset;
    p.y = Height(chainage);
    return p;
}

Vector3 RailAlignment::Direction(float chainage) const {
    const Vector3 t = Tangent2D(chainage);
    // The plan tangent has length 1 and the grade is rise per horizontal metre, so together they
    // give the true slope.
    return glm::normalize(Vector3(t.x, Grade(chainage), t.z));
}

float RailAlignment::Yaw(float chainage) const {
    const Vector3 t = Tangent2D(chainage);
    return std::atan2(t.x, t.z) * Mathf::kRad2Deg;
}

} // namespace rh
