#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <limits>

namespace rh {

using TrackSegmentId = std::uint32_t;
using TrackNodeId = std::uint32_t;
inline constexpr TrackSegmentId kNoTrackSegment = std::numeric_limits<TrackSegmentId>::max();
/// A segment end without a node is the end of the line: a buffer stop.
inline constexpr TrackNodeId kNoTrackNode = std::numeric_limits<TrackNodeId>::max();

enum class SegmentSide : std::uint8_t { Start, End };

/// One end of a segment: where it meets a node (or a buffer stop).
struct TrackEnd {
    TrackSegmentId segment = kNoTrackSegment;
    SegmentSide side = SegmentSide::Start;

    bool operator==(const TrackEnd&) const = default;
};

/// The two ways out of a switch for a train coming from its trunk.
enum class SwitchBranch : std::uint8_t { Left, Right };

/// A point on the track: a segment and the distance from its start, in units along the rails.
struct TrackLocation {
    TrackSegmentId segment = kNoTrackSegment;
    float distance = 0.0f;
};

/// The rails at one point: where they are, which way they run (towards growing distance) and their up axis.
struct TrackPose {
    Vector3 position{0.0f};
    Vector3 tangent{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
};

/// The point of the network nearest to a query point, and how far away it is.
struct NearestTrackPoint {
    TrackLocation location;
    Vector3 position{0.0f};
    float distance = 0.0f;
};

} // namespace rh
