#pragma once

#include "platform/rail/TrackTypes.h"

#include <optional>
#include <span>
#include <vector>

namespace rh {

/// One stretch of track between two nodes: a smooth horizontal curve through its control points with a height
/// profile along it, parameterised by distance along the rails. The curve is resampled at even distances, so a
/// query is a table look-up and a cubic between two samples, whatever the length of the segment.
class TrackSegment {
public:
    /// Optional directions the rails must leave the first point and reach the last one with, so the segment joins
    /// its neighbours without a kink; their vertical part sets the grade at that end (y per unit of horizontal run).
    struct EndDirections {
        std::optional<Vector3> start;
        std::optional<Vector3> end;
    };

    /// Rails are resampled at about this spacing; a cubic between two samples keeps position and heading smooth.
    static constexpr float kSampleSpacing = 1.0f;

    /// The horizontal curve runs through the points' x/z (a centripetal Catmull-Rom spline, so it neither loops
    /// nor overshoots at uneven spacing); the height follows their y along the curve. Points closer than a
    /// millimetre horizontally are merged. Fewer than two distinct points is bad data: logged, and the segment
    /// is a one-unit stub at the first point so callers still get a usable object.
    static TrackSegment FromControlPoints(std::span<const Vector3> points, const EndDirections& directions = {});

    float Length() const { return length_; }
    /// Distances outside 0..Length() read the nearest end.
    TrackPose PoseAt(float distance) const;
    Vector3 PositionAt(float distance) const;
    Vector3 TangentAt(float distance) const;

    TrackNodeId Node(SegmentSide side) const { return nodes_[side == SegmentSide::Start ? 0 : 1]; }
    /// Direction of travel when leaving the segment through `side` (the tangent at the end, reversed at the start).
    Vector3 OutwardDirection(SegmentSide side) const;
    /// The point at that end.
    Vector3 EndPosition(SegmentSide side) const;

    /// The resampled points, `SampleSpacing()` apart along the rails (first at 0, last at `Length()`).
    std::span<const Vector3> Samples() const { return positions_; }
    float SampleSpacing() const { return spacing_; }

private:
    friend class TrackNetwork;
    TrackNodeId nodes_[2] = {kNoTrackNode, kNoTrackNode};
    std::vector<Vector3> positions_;
    std::vector<Vector3> tangents_; // unit, towards growing distance
    float spacing_ = kSampleSpacing;
    float length_ = 0.0f;
};

/// The up axis of rails running along `tangent` without cant: square to the rails, in their vertical plane.
Vector3 TrackUp(const Vector3& tangent);

} // namespace rh
