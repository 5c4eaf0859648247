#pragma once

#include "content/world/RailGenerator.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace rh {

/// The main line's ring as a road engineer draws it: straights between the corners of a closed polygon, each
/// corner rounded by a circular curve of its radius, and a height profile along it. Everything is asked by
/// chainage, metres along the ring from the end of the first corner's curve, wrapping round.
class RailAlignment {
public:
    /// Builds the ring; `error` is set (and the ring empty) when two curves do not fit on a side between them.
    RailAlignment(const std::vector<NetworkData::Corner>& corners,
                  const std::vector<NetworkData::ProfilePoint>& profile);

    const std::string& Error() const { return error_; }
    float Length() const { return length_; }
    /// Chainage folded into 0..Length().
    float Wrap(float chainage) const;

    /// On the ground plane (y 0).
    Vector3 Position2D(float chainage) const;
    /// Unit direction of travel on the ground plane.
    Vector3 Tangent2D(float chainage) const;
    /// Right of the direction of travel on the ground plane.
    Vector3 Right(float chainage) const;
    /// 1 / radius, positive when the line turns right; 0 on straights.
    float Curvature(float chainage) const;
    float Height(float chainage) const;
    /// Rise per metre of run.
    float Grade(float chainage) const;

    /// The rail top at `chainage`, `offset` metres to the right.
    Vector3 Point(float chainage, float offset = 0.0f) const;
    /// Unit direction of travel with the grade in y.
    Vector3 Direction(float chainage) const;
    /// Heading of travel in degrees (0 faces +Z, +90 faces +X).
    float Yaw(float chainage) const;

private:
    struct Element {
        float start = 0.0f; // chainage
        float length = 0.0f;
        // Straight: origin + axis_b * u. Curve (radius > 0): origin is the centre, the point at u lies at
        // origin + radius * (cos(u / radius) * axis_a + sin(u / radius) * axis_b), so axis_a points from the
        // centre to the first point and axis_b is the direction of travel there.
        Vector3 origin{0.0f};
        Vector3 axis_a{0.0f};
        Vector3 axis_b{0.0f};
        float radius = 0.0f;
        float turn = 0.0f; // +1 right, -1 left, 0 straight
    };
    const Element& ElementAt(float chainage) const;

    std::vector<Element> elements_;
    std::vector<NetworkData::ProfilePoint> profile_;
    float length_ = 0.0f;
    std::string error_;
};

/// Smooth 0..1 step with flat ends: `t` clamped, 3t² - 2t³.
float SmoothStep01(float t);

} // namespace rh
