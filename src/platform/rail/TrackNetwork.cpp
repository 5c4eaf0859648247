/*
 * Stores track segments joined end to end by nodes, and answers where a train goes next and which
 * point of track is nearest. AddSegment must come first, since Join and AddSwitch attach ends of
 * existing segments and write the node's id into them. Next and NextCandidates go from a segment's
 * end through that id to the node and on to the next end. AddSegment also enters the segment in a
 * grid of cells over x and z, which Nearest searches outwards from the point.
 */
#include "platform/rail/TrackNetwork.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rh {

namespace {

// Ends further apart than this, or turning by more than this angle, would make a train jump at the node.
constexpr float kMeetingTolerance = 0.05f;
constexpr float kMeetingAngleCos = 0.99862953f; // 3 degrees

// Rounding down, not towards zero, gives a coordinate just below zero cell -1 and keeps it apart
// from cell 0.
int CellOf(float coordinate) {
    return static_cast<int>(std::floor(coordinate / TrackNetwork::kIndexCellSize));
}

// The point of the stretch a..b nearest to p, as a fraction of the stretch.
float ProjectOnStretch(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float length_squared = glm::dot(ab, ab);
    // A stretch of almost no length yields 0, its first point, instead of dividing by zero.
    return length_squared > 1e-12f ? std::clamp(glm::dot(p - a, ab) / length_squared, 0.0f, 1.0f) : 0.0f;
}

} // namespace

std::int64_t TrackNetwork::CellKey(int x, int z) {
    // The unsigned cast keeps a negative z out of the upper half, where x is. For x 2 and z -1 the
    // key is 0x00000002FFFFFFFF; sign extension would flip the bits of x.
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(z));
}

TrackSegmentId TrackNetwork::AddSegment(std::span<const Vector3> control_points,
                                        const TrackSegment::EndDirections& directions) {
    const auto id = static_cast<TrackSegmentId>(segments_.size());
    segments_.push_back(TrackSegment::FromControlPoints(control_points, directions));
    total_length_ += segments_.back().Length();
    IndexSegment(id);
    return id;
}

void TrackNetwork::IndexSegment(TrackSegmentId id) {
    const std::span<const Vector3> samples = segments_[id].Samples();
    // Enters each stretch between neighbouring samples in every cell its bounding box touches,
    // perhaps more than it crosses, so a search cannot miss it. Writing the test as i + 1 also
    // keeps an empty sample list from wrapping round.
    for (std::uint32_t i = 0; i + 1 < samples.size(); ++i) {
        const Vector3& a = samples[i];
        const Vector3& b = samples[i + 1];
        for (int x = CellOf(std::min(a.x, b.x)); x <= CellOf(std::max(a.x, b.x)); ++x) {
            for (int z = CellOf(std::min(a.z, b.z)); z <= CellOf(std::max(a.z, b.z)); ++z) {
                cells_[CellKey(x, z)].push_back({id, i});
                cell_min_x_ = std::min(cell_min_x_, x);
                cell_max_x_ = std::max(cell_max_x_, x);
                cell_min_z_ = std::min(cell_min_z_, z);
                cell_max_z_ = std::max(cell_max_z_, z);
            }
        }
    }
}

// Writes the id before the node itself is stored, so a caller that fails later has to clear the
// ends it already attached.
bool TrackNetwork::AttachEnd(TrackEnd end, TrackNodeId node) {
    if (!RH_ASSERT(IsValid(end.segment), "a track node needs existing segments")) {
        return false;
    }
    TrackNodeId& slot = segments_[end.segment].nodes_[end.side == SegmentSide::Start ? 0 : 1];
    if (!RH_ASSERT(slot == kNoTrackNode, "a segment end joins one node only")) {
        return false;
    }
    slot = node;
    return true;
}

void TrackNetwork::CheckMeeting(TrackEnd a, TrackEnd b) const {
    const TrackSegment& first = segments_[a.segment];
    const TrackSegment& second = segments_[b.segment];
    const float gap = glm::length(first.EndPosition(a.side) - second.EndPosition(b.side));
    // Where two segments run on smoothly their outward directions are opposite, so the negated dot
    // product is 1. A turn of 5 degrees gives about 0.996 and is logged, but the node is still
    // made.
    const float straightness = -glm::dot(first.OutwardDirection(a.side), second.OutwardDirection(b.side));
    if (gap > kMeetingTolerance || straightness < kMeetingAngleCos) {
        Log::Warning("Track segments {} and {} meet {:.3f} apart at {:.1f} degrees; trains will jump there", a.segment,
                     b.segment, gap, std::acos(std::clamp(straightness, -1.0f, 1.0f)) * Mathf::kRad2Deg);
    }
}

TrackNodeId TrackNetwork::Join(TrackEnd a, TrackEnd b) {
    const auto id = static_cast<TrackNodeId>(nodes_.size());
    if (!RH_ASSERT(!(a == b), "a segment end cannot join itself") || !AttachEnd(a, id)) {
        return kNoTrackNode;
    }
    if (!AttachEnd(b, id)) {
        // The node is not stored, so its id will go to the next one; an end left holding it would
        // lead to that stranger.
        segments_[a.segment].nodes_[a.side == SegmentSide::Start ? 0 : 1] = kNoTrackNode;
        return kNoTrackNode;
    }
    CheckMeeting(a, b);
    TrackNode node;
    node.kind = TrackNodeKind::Joint;
    node.ends[0] = a;
    node.ends[1] = b;
    nodes_.push_back(node);
    return id;
}

TrackNodeId TrackNetwork::AddSwitch(TrackEnd trunk, TrackEnd left, TrackEnd right, SwitchBranch initial) {
    const auto id = static_cast<TrackNodeId>(nodes_.size());
    const TrackEnd ends[3] = {trunk, left, right};
    if (!RH_ASSERT(!(trunk == left) && !(trunk == right) && !(left == right), "a switch needs three distinct ends")) {
        return kNoTrackNode;
    }
    for (int i = 0; i < 3; ++i) {
        if (!AttachEnd(ends[i], id)) {
            // If the right end fails (i is 2), the trunk and left ends are cleared. The failed end
            // is left alone, as it may belong to another node.
            for (int j = 0; j < i; ++j) {
                segments_[ends[j].segment].nodes_[ends[j].side == SegmentSide::Start ? 0 : 1] = kNoTrackNode;
            }
            return kNoTrackNode;
        }
    }
    // Each branch is checked against the trunk but not against the other, since no route leads
    // from branch to branch.
    CheckMeeting(trunk, left);
    CheckMeeting(trunk, right);
    TrackNode node;
    node.kind = TrackNodeKind::Switch;
    node.ends[0] = trunk;
    node.ends[1] = left;
    node.ends[2] = right;
    node.state = initial;
    nodes_.push_back(node);
    return id;
}

void TrackNetwork::SetSwitch(TrackNodeId node, SwitchBranch branch) {
    if (RH_ASSERT(node < nodes_.size() && nodes_[node].kind == TrackNodeKind::Switch, "not a switch")) {
        nodes_[node].state = branch;
    }
}

SwitchBranch TrackNetwork::SwitchState(TrackNodeId node) const {
    if (!RH_ASSERT(node < nodes_.size(), "no such track node")) {
        return SwitchBranch::Left;
    }
    return nodes_[node].state;
}

std::optional<TrackEnd> TrackNetwork::Next(TrackEnd leaving) const {
    const TrackNodeId id = segments_[leaving.segment].Node(leaving.side);
    if (id == kNoTrackNode) {
        return std::nullopt;
    }
    const TrackNode& node = nodes_[id];
    if (node.kind == TrackNodeKind::Joint) {
        return node.ends[0] == leaving ? node.ends[1] : node.ends[0];
    }
    // The setting matters only when coming from the trunk; from either branch the way leads to the
    // trunk, however the switch is set.
    return node.Trunk() == leaving ? node.Branch(node.state) : node.Trunk();
}

int TrackNetwork::NextCandidates(TrackEnd leaving, TrackEnd (&out)[2]) const {
    const TrackNodeId id = segments_[leaving.segment].Node(leaving.side);
    if (id == kNoTrackNode) {
        return 0;
    }
    const TrackNode& node = nodes_[id];
    if (node.kind == TrackNodeKind::Switch && node.Trunk() == leaving) {
        out[0] = node.Branch(SwitchBranch::Left);
        out[1] = node.Branch(SwitchBranch::Right);
        return 2;
    }
    // Next has a value here, because the end is known to have a node.
    out[0] = *Next(leaving);
    return 1;
}

std::optional<NearestTrackPoint> TrackNetwork::Nearest(const Vector3& point, float max_distance) const {
    if (cells_.empty()) {
        return std::nullopt;
    }
    const int cx = CellOf(point.x);
    const int cz = CellOf(point.z);
    float best = std::numeric_limits<float>::max();
    std::optional<NearestTrackPoint> found;
    auto search_cell = [&](int x, int z) {
        const auto cell = cells_.find(CellKey(x, z));
        if (cell == cells_.end()) {
            return;
        }
        // A stretch may turn up in several cells; the strict comparison makes looking at it again
        // harmless.
        for (const CellEntry& entry : cell->second) {
            const TrackSegment& segment = segments_[entry.segment];
            const std::span<const Vector3> samples = segment.Samples();
            const Vector3& a = samples[entry.sample];
            const Vector3& b = samples[entry.sample + 1];
            const float f = ProjectOnStretch(a, b, point);
            const Vector3 on_track = a + (b - a) * f;
            const float distance = glm::length(point - on_track);
            if (distance < best) {
                best = distance;
                // For sample 3, fraction 0.5 and a spacing of 2 this is 3.5 * 2 = 7 along the
                // segment. The minimum below keeps rounding from passing the segment's end.
                const float along = (static_cast<float>(entry.sample) + f) * segment.SampleSpacing();
                found = NearestTrackPoint{{entry.segment, std::min(along, segment.Length())}, on_track, distance};
            }
        }
    };
    // Rings of cells outwards from the point's cell, up to the reach asked for and no further than the track goes.
    const int max_ring = std::min(static_cast<int>(std::ceil(max_distance / kIndexCellSize)) + 1,
                                  std::max({cx - cell_min_x_, cell_max_x_ - cx, cz - cell_min_z_, cell_max_z_ - cz}));
    for (int ring = 0; ring <= max_ring; ++ring) {
        // Every cell of this ring is at least `ring - 1` cells away horizontally, so nothing there can beat a
        // point found closer than that.
        if (found && best <= static_cast<float>(ring - 1) * kIndexCellSize) {
            break;
        }
        if (ring == 0) {
            search_cell(cx, cz);
            continue;
        }
        // The rows take the corners and the columns leave them out, so no cell is searched twice:
        // ring 1 is 3 + 3 + 1 + 1 = 8 cells.
        for (int x = cx - ring; x <= cx + ring; ++x) {
            search_cell(x, cz - ring);
            search_cell(x, cz + ring);
        }
        for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
            search_cell(cx - ring, z);
            search_cell(cx + ring, z);
        }
    }
    // The rings reach past max_distance, so the nearest point found can still be too far away.
    if (!found || found->distance > max_distance) {
        return std::nullopt;
    }
    return found;
}

} // namespace rh
