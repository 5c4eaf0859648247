/*
 * Maps one running path coordinate onto a chain of track segments, and back again. Spans lie end
 * to end in rising coordinate order, each starting where the one before it stops, and lookups,
 * growth, trimming and reversal all rely on that. A path gets its first span from `Through` or
 * `Append`; locating, extending, covering and trimming read the front or back span, so they need a
 * non-empty path.
 */
#include "platform/rail/TrackPath.h"

#include <algorithm>

namespace rh {

TrackPath TrackPath::Through(const TrackNetwork& network, TrackLocation location, bool reversed, double coordinate) {
    TrackPath path;
    const float length = network.Segment(location.segment).Length();
    // On a segment 100 long, distance 30 travelled reversed is 70 into the span, so with
    // coordinate 10 the span starts at -60.
    const float into = reversed ? length - location.distance : location.distance;
    path.spans_.push_back({location.segment, reversed, length, coordinate - into});
    return path;
}

TrackPath::Point TrackPath::Locate(double coordinate) const {
    // Consists span a handful of segments, so a scan beats anything cleverer.
    const Span* span = &spans_.back();
    for (const Span& candidate : spans_) {
        // The strict test gives a coordinate on a boundary to the later span; at or past the end
        // nothing matches and the last span stands.
        if (coordinate < candidate.start + candidate.length) {
            span = &candidate;
            break;
        }
    }
    // Subtracting in double before narrowing keeps precision when path coordinates grow large.
    const auto into = static_cast<float>(std::clamp(coordinate - span->start, 0.0, static_cast<double>(span->length)));
    return {{span->segment, span->reversed ? span->length - into : into}, span->reversed};
}

TrackPose TrackPath::PoseAt(const TrackNetwork& network, double coordinate) const {
    const Point point = Locate(coordinate);
    TrackPose pose = network.PoseAt(point.location);
    // Only the tangent flips, since `TrackUp` gives the same axis for either direction.
    if (point.reversed) {
        pose.tangent = -pose.tangent;
    }
    return pose;
}

std::optional<double> TrackPath::CoordinateOf(TrackLocation location) const {
    const int index = SpanIndexOf(location.segment);
    if (index < 0) {
        return std::nullopt;
    }
    const Span& span = spans_[static_cast<std::size_t>(index)];
    return span.start + (span.reversed ? span.length - location.distance : location.distance);
}

int TrackPath::SpanIndexOf(TrackSegmentId segment) const {
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        // If a loop puts a segment on the path twice, the span with the lowest coordinate wins.
        if (spans_[i].segment == segment) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TrackPath::ExtendForward(const TrackNetwork& network) {
    const Span& last = spans_.back();
    const std::optional<TrackEnd> next =
        network.Next({last.segment, last.reversed ? SegmentSide::Start : SegmentSide::End});
    if (!next) {
        return false;
    }
    // Entering by its end means travelling it backwards.
    Append(next->segment, next->side == SegmentSide::End, network.Segment(next->segment).Length());
    return true;
}

bool TrackPath::ExtendBackward(const TrackNetwork& network) {
    const Span& first = spans_.front();
    const std::optional<TrackEnd> next =
        network.Next({first.segment, first.reversed ? SegmentSide::End : SegmentSide::Start});
    if (!next) {
        return false;
    }
    // Reached going backwards by its start, it is travelled from its end in path order, and the other way round.
    const float length = network.Segment(next->segment).Length();
    spans_.push_front({next->segment, next->side == SegmentSide::Start, length, first.start - length});
    return true;
}

bool TrackPath::Cover(const TrackNetwork& network, double low, double high) {
    bool covered = true;
    while (End() < high) {
        if (!ExtendForward(network)) {
            covered = false;
            break;
        }
    }
    // Runs even after the forward growth failed, so a false result can still leave the path
    // longer.
    while (Begin() > low) {
        if (!ExtendBackward(network)) {
            covered = false;
            break;
        }
    }
    return covered;
}

void TrackPath::Trim(double low, double high) {
    // Spans that just touch a limit stay, and one span is kept whatever the range.
    while (spans_.size() > 1 && spans_.front().start + spans_.front().length < low) {
        spans_.pop_front();
    }
    while (spans_.size() > 1 && spans_.back().start > high) {
        spans_.pop_back();
    }
}

void TrackPath::Append(TrackSegmentId segment, bool reversed, float length) {
    const double start = spans_.empty() ? 0.0 : End();
    spans_.push_back({segment, reversed, length, start});
}

TrackPath TrackPath::Reversed() const {
    TrackPath reversed;
    for (auto it = spans_.rbegin(); it != spans_.rend(); ++it) {
        // A span covering 20 to 50 becomes -50 to -20; walking from the back keeps the starts
        // rising.
        reversed.spans_.push_back({it->segment, !it->reversed, it->length, -(it->start + it->length)});
    }
    return reversed;
}

} // namespace rh
