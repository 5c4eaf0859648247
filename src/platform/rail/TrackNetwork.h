#pragma once

#include "platform/rail/TrackNode.h"
#include "platform/rail/TrackSegment.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace rh {

/// The rail network: segments joined at nodes (joints and switches), the switch settings, and a spatial index
/// for finding the track nearest to a point. Pure data; trains are moved over it by `RailWorld`.
class TrackNetwork {
public:
    /// Side of the square cells of the nearest-point index.
    static constexpr float kIndexCellSize = 64.0f;

    TrackSegmentId AddSegment(std::span<const Vector3> control_points,
                              const TrackSegment::EndDirections& directions = {});
    TrackSegmentId AddSegment(std::initializer_list<Vector3> control_points,
                              const TrackSegment::EndDirections& directions = {}) {
        return AddSegment(std::span<const Vector3>(control_points.begin(), control_points.size()), directions);
    }

    /// Joins two free segment ends. Ends that do not meet, or meet at an angle, are logged: trains would jump.
    TrackNodeId Join(TrackEnd a, TrackEnd b);
    /// A switch: the trunk end and the ends of its left and right branches, all meeting at one point.
    TrackNodeId AddSwitch(TrackEnd trunk, TrackEnd left, TrackEnd right, SwitchBranch initial = SwitchBranch::Left);
    void SetSwitch(TrackNodeId node, SwitchBranch branch);
    SwitchBranch SwitchState(TrackNodeId node) const;

    std::size_t SegmentCount() const { return segments_.size(); }
    std::size_t NodeCount() const { return nodes_.size(); }
    const TrackSegment& Segment(TrackSegmentId id) const { return segments_[id]; }
    const TrackNode& Node(TrackNodeId id) const { return nodes_[id]; }
    bool IsValid(TrackSegmentId id) const { return id < segments_.size(); }
    /// Total length of all segments.
    double TotalLength() const { return total_length_; }

    TrackPose PoseAt(TrackLocation location) const { return segments_[location.segment].PoseAt(location.distance); }

    /// The end through which a train leaving by `leaving` enters the next segment, following the switch settings;
    /// none at a buffer stop.
    std::optional<TrackEnd> Next(TrackEnd leaving) const;
    /// Every end a train leaving by `leaving` could enter, whatever the switch settings (both branches of a
    /// facing switch); returns how many were written.
    int NextCandidates(TrackEnd leaving, TrackEnd (&out)[2]) const;

    /// The track point nearest to `point` (3D distance) within `max_distance`, or none.
    std::optional<NearestTrackPoint> Nearest(const Vector3& point, float max_distance) const;

private:
    struct CellEntry {
        TrackSegmentId segment;
        std::uint32_t sample; // the stretch between this sample and the next
    };
    static std::int64_t CellKey(int x, int z);
    bool AttachEnd(TrackEnd end, TrackNodeId node);
    void CheckMeeting(TrackEnd a, TrackEnd b) const;
    void IndexSegment(TrackSegmentId id);

    std::vector<TrackSegment> segments_;
    std::vector<TrackNode> nodes_;
    std::unordered_map<std::int64_t, std::vector<CellEntry>> cells_;
    // The indexed area, in cells, so a search never walks rings beyond the last track.
    int cell_min_x_ = std::numeric_limits<int>::max();
    int cell_max_x_ = std::numeric_limits<int>::min();
    int cell_min_z_ = std::numeric_limits<int>::max();
    int cell_max_z_ = std::numeric_limits<int>::min();
    double total_length_ = 0.0;
};

} // namespace rh
