#pragma once

#include "platform/rail/TrackNetwork.h"

#include <algorithm>
#include <deque>

namespace rh {

/// A run of whole segments in travel order, the track under one consist. A point on it is a single coordinate
/// (units along the run), so every vehicle of the consist moves by the same amount and the ones behind pass over
/// exactly the rails the ones ahead took, through curves and switches, whichever way the consist runs. The run
/// grows at its ends by following the switch settings (as a train's leading wheels would) and is cut back behind.
class TrackPath {
public:
    struct Span {
        TrackSegmentId segment = kNoTrackSegment;
        bool reversed = false; // travelled from its end towards its start
        float length = 0.0f;
        double start = 0.0; // path coordinate of the end the path enters it by
    };

    /// What lies under a path coordinate.
    struct Point {
        TrackLocation location;
        bool reversed = false;
    };

    TrackPath() = default;
    /// A path of the one segment of `location`, running towards growing distance unless `reversed`, with
    /// `location` at path coordinate `coordinate`.
    static TrackPath Through(const TrackNetwork& network, TrackLocation location, bool reversed, double coordinate);

    bool Empty() const { return spans_.empty(); }
    double Begin() const { return spans_.front().start; }
    double End() const { return spans_.back().start + spans_.back().length; }
    const std::deque<Span>& Spans() const { return spans_; }

    /// Coordinates outside the path read its nearest end.
    Point Locate(double coordinate) const;
    TrackPose PoseAt(const TrackNetwork& network, double coordinate) const;
    /// The path coordinate of `location` if its segment is on the path.
    std::optional<double> CoordinateOf(TrackLocation location) const;
    /// Index of the span of `segment`, or -1.
    int SpanIndexOf(TrackSegmentId segment) const;

    /// Adds the next segment after the end (or before the beginning) as the switches send a train; false at a
    /// buffer stop.
    bool ExtendForward(const TrackNetwork& network);
    bool ExtendBackward(const TrackNetwork& network);
    /// Grows the path until it covers `low`..`high`; false when a buffer stop is in the way.
    bool Cover(const TrackNetwork& network, double low, double high);
    /// Drops whole segments that lie entirely outside `low`..`high`.
    void Trim(double low, double high);

    /// Appends a segment that continues the path from its end (the caller found it on the track).
    void Append(TrackSegmentId segment, bool reversed, float length);
    /// Keeps the first `count` segments only.
    void KeepFirst(std::size_t count) { spans_.resize(std::min(count, spans_.size())); }
    /// The same rails travelled the other way: coordinate c becomes -c.
    TrackPath Reversed() const;

private:
    std::deque<Span> spans_;
};

} // namespace rh
