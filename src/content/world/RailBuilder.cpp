/*
 * Assembles the rail network, from tracks and switches to zones, out of the network data and the
 * main line's alignment. PlanCuts picks the chainages where the ring must be split, BuildMainLine
 * makes a track between each pair of neighbouring cuts, and BuildSideTracks samples offset tracks
 * and ties them to the cut ends with switches. Results collect in `rail_`, where tracks and
 * switches are referred to by index. `point_chainage_` runs parallel to its track list, so
 * whatever adds a track must add that track's chainages too.
 */
#include "content/world/RailBuilder.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Side tracks are sampled a little closer than the main line: their offset bends them in between.
constexpr float kSideTrackStep = 8.0f;

// Sums the straight pieces in three dimensions, so a track's length is that of its sampled points,
// not of the ideal curve.
float PointsLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    return length;
}

} // namespace

RailBuilder::RailBuilder(const NetworkData& data, const RailAlignment& line) : data_(data), line_(line) {}

// The order matters: cuts define the main tracks, and side tracks look up the ends of those tracks
// to place their switches. The result is moved out at the end, so a builder serves for one build.
RailDescription RailBuilder::Build() {
    rail_.main_line_length = line_.Length();
    PlanCuts();
    BuildMainLine();
    BuildSideTracks();
    BuildStations();
    BuildJunctionZones();
    BuildAiZones();
    BuildStretches();
    BuildHalts();
    BuildCheckpoints();
    BuildLimits();
    BuildPlaces();
    return std::move(rail_);
}

void RailBuilder::PlanCuts() {
    // The ring is always cut at chainage 0 so the main line's first track starts there.
    cuts_.push_back({0.0f, Cut::Kind::Joint, 0});
    // Each place where a side track meets the main line needs a cut, because a switch connects
    // track ends and cannot sit in the middle of a track. The chainages are wrapped to compare
    // with each other on the ring.
    for (std::size_t i = 0; i < data_.cities.size(); ++i) {
        cuts_.push_back(
            {line_.Wrap(data_.cities[i].job + data_.station.siding_switch), Cut::Kind::Siding, static_cast<int>(i)});
    }
    for (std::size_t i = 0; i < data_.loops.size(); ++i) {
        cuts_.push_back({line_.Wrap(data_.loops[i].from), Cut::Kind::LoopSplit, static_cast<int>(i)});
        cuts_.push_back({line_.Wrap(data_.loops[i].to), Cut::Kind::LoopJoin, static_cast<int>(i)});
    }
    for (std::size_t i = 0; i < data_.branches.size(); ++i) {
        cuts_.push_back({line_.Wrap(data_.branches[i].at), Cut::Kind::Branch, static_cast<int>(i)});
    }
    // Equal chainages keep the order in which they were added. Wrapped values are not below 0, so
    // the joint added first stays first.
    std::stable_sort(cuts_.begin(), cuts_.end(), [](const Cut& a, const Cut& b) { return a.chainage < b.chainage; });
}

void RailBuilder::BuildMainLine() {
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
        const float from = cuts_[k].chainage;
        // The last track runs on to the full length. Its final point wraps to chainage 0 and so
        // meets the start of the first track.
        const float to = k + 1 < cuts_.size() ? cuts_[k + 1].chainage : line_.Length();
        RailTrack track;
        track.name = "Main" + std::to_string(k);
        track.kind = RailTrackKind::Main;
        // Rounded up so that no piece exceeds the spacing, with at least one piece so a track has
        // two points.
        const int pieces = std::max(1, static_cast<int>(std::ceil((to - from) / kRailPointSpacing)));
        std::vector<float> chainages;
        for (int i = 0; i <= pieces; ++i) {
            const float s = from + (to - from) * static_cast<float>(i) / static_cast<float>(pieces);
            track.points.push_back(line_.Point(s));
            chainages.push_back(s);
        }
        track.start_direction = line_.Direction(from);
        track.end_direction = line_.Direction(to);
        track.length = PointsLength(track.points);
        // These two lists run in parallel and ascend by chainage; the lookups below rely on both.
        rail_.main_line.push_back(static_cast<int>(rail_.tracks.size()));
        rail_.main_line_chainage.push_back(from);
        rail_.tracks.push_back(std::move(track));
        point_chainage_.push_back(std::move(chainages));
    }
    // Runs once all tracks exist, since the joint at 0 connects the end of the last one to the
    // start of the first. The other kinds of cut are connected by switches instead.
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
        if (cuts_[k].kind == Cut::Kind::Joint) {
            rail_.joins.push_back({MainEnd(cuts_[k].chainage, false), MainEnd(cuts_[k].chainage, true)});
        }
    }
}

// Finds the last track that starts at or before the chainage. With starts 0, 400 and 900, both 400
// and 650 give the second track.
int RailBuilder::MainTrackAt(float chainage) const {
    const float s = line_.Wrap(chainage);
    const auto after = std::upper_bound(rail_.main_line_chainage.begin(), rail_.main_line_chainage.end(), s);
    const auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - rail_.main_line_chainage.begin() - 1));
    return rail_.main_line[k];
}

// Expects the chainage of a cut. `ahead` gives the start of the track that begins there, otherwise
// the end of the one before it; in the result, false means a track's start and true its end. With
// starts 0, 400 and 900, 400 gives the second track's start or the first track's end, and 0
// looking back gives the end of the third.
RailEnd RailBuilder::MainEnd(float chainage, bool ahead) const {
    const float s = line_.Wrap(chainage);
    const auto& starts = rail_.main_line_chainage;
    // The centimetre of slack absorbs rounding in the cut's chainage. A value just short of the
    // full length finds no start after it, and the modulo brings it back to the first track.
    const auto at = std::lower_bound(starts.begin(), starts.end(), s - 0.01f);
    const std::size_t k = static_cast<std::size_t>(at - starts.begin()) % starts.size();
    if (ahead) {
        return {rail_.main_line[k], false};
    }
    return {rail_.main_line[(k + starts.size() - 1) % starts.size()], true};
}

// Samples the main line shifted sideways by `offset` at each chainage. `from` may be greater than
// `to`, in which case the track runs backwards and its stored chainages fall. These are left
// unwrapped, so they stay continuous across chainage 0 while the alignment wraps for itself.
int RailBuilder::AddOffsetTrack(std::string name, RailTrackKind kind, float from, float to,
                                const OffsetFunction& offset) {
    RailTrack track;
    track.name = std::move(name);
    track.kind = kind;
    // A 100 m track gives 13 pieces and 14 points.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / kSideTrackStep)));
    std::vector<float> chainages;
    for (int i = 0; i <= pieces; ++i) {
        const float s = from + (to - from) * static_cast<float>(i) / static_cast<float>(pieces);
        track.points.push_back(line_.Point(s, offset(s)));
        chainages.push_back(s);
    }
    // The ends' directions from the curve itself; where the offset is flat this is the main line's direction.
    const float sign = to >= from ? 1.0f : -1.0f;
    auto direction = [&](float s) {
        constexpr float kStep = 0.25f;
        // Differences the shifted curve over half a metre, so the sideways drift counts as well.
        // The step follows growing chainage, and `sign` turns it round for a track that runs
        // backwards.
        const Vector3 d = line_.Point(s + kStep, offset(s + kStep)) - line_.Point(s - kStep, offset(s - kStep));
        return glm::normalize(d) * sign;
    };
    track.start_direction = direction(from);
    track.end_direction = direction(to);
    track.length = PointsLength(track.points);
    // Pushed together so that both lists keep the same index for this track.
    rail_.tracks.push_back(std::move(track));
    point_chainage_.push_back(std::move(chainages));
    return static_cast<int>(rail_.tracks.size()) - 1;
}

void RailBuilder::BuildSideTracks() {
    const NetworkData::StationLayout& layout = data_.station;
    for (std::size_t i = 0; i < data_.cities.size(); ++i) {
        const NetworkData::City& city = data_.cities[i];
        const float switch_at = city.job + layout.siding_switch;
        // The minus sign puts the siding on the opposite side from the platform.
        const float side = -static_cast<float>(city.platform_side) * layout.siding_offset;
        const float transition = layout.siding_transition;
        // The siding leaves the main line backwards from its switch and runs beside it on the side away from
        // the platform.
        const int track = AddOffsetTrack("Siding" + std::to_string(city.id), RailTrackKind::Siding, switch_at,
                                         switch_at - layout.siding_length,
                                         [=](float s) { return side * SmoothStep01((switch_at - s) / transition); });
        siding_tracks_.push_back(track);
        // A train backing off the station runs from the trunk into the siding (right) or on along the line.
        siding_switch_.push_back(AddSwitch("SidingSwitch" + std::to_string(city.id), MainEnd(switch_at, true),
                                           MainEnd(switch_at, false), {track, false}, false));
    }
    for (const NetworkData::Loop& loop : data_.loops) {
        const float from = loop.from;
        const float to = loop.to;
        const float d = loop.offset;
        const float transition = loop.transition;
        // The lower of two ramps, one rising from the split and one falling to the join. With
        // `from` 1000, `to` 1600, transition 100 and offset 5, the track is 2.5 m out at 1050 and
        // 1550 and 5 m out between 1100 and 1500. `to` must be the greater number, as chainages
        // are not wrapped here.
        const int track = AddOffsetTrack(loop.name, RailTrackKind::Loop, from, to, [=](float s) {
            return d * std::min(SmoothStep01((s - from) / transition), SmoothStep01((to - s) / transition));
        });
        loop_tracks_.push_back(track);
        loop_split_switch_.push_back(
            AddSwitch(loop.name + "Split", MainEnd(from, false), MainEnd(from, true), {track, false}, false));
        // The trunk is the track beyond the join, so this switch faces back along the line and the
        // loop connects by its end rather than its start.
        loop_join_switch_.push_back(
            AddSwitch(loop.name + "Join", MainEnd(to, true), MainEnd(to, false), {track, true}, false));
    }
    for (const NetworkData::Branch& branch : data_.branches) {
        const float at = branch.at;
        const float d = branch.offset;
        const float transition = branch.transition;
        // Ramps away from the main line and does not return, so the far end stays unconnected.
        const int track = AddOffsetTrack(branch.name, RailTrackKind::Branch, at, at + branch.length,
                                         [=](float s) { return d * SmoothStep01((s - at) / transition); });
        branch_tracks_.push_back(track);
        // The through line is the right way; the dead end is the left one, and the switch starts set right.
        branch_switch_.push_back(
            AddSwitch(branch.name + "Switch", MainEnd(at, false), {track, false}, MainEnd(at, true), true));
    }
    // These keep a constant offset over their whole length, so they run parallel to the main line
    // from the first point, and no switch is added for them here.
    for (const NetworkData::AiTrack& ai : data_.ai_tracks) {
        const float d = ai.offset;
        ai_tracks_.push_back(AddOffsetTrack(ai.name, RailTrackKind::AiTrack, ai.from, ai.to, [=](float) { return d; }));
    }
}

// Returns the new switch's index, the number by which guides and the switch lists refer to it.
int RailBuilder::AddSwitch(std::string name, RailEnd trunk, RailEnd left, RailEnd right, bool initial_right) {
    rail_.switches.push_back({std::move(name), trunk, left, right, initial_right});
    return static_cast<int>(rail_.switches.size()) - 1;
}

int RailBuilder::AddGuide(std::string name, int switch_index, bool right, const Vector3& position, float yaw) {
    rail_.guides.push_back({std::move(name), switch_index, right, {position, yaw}, false});
    return static_cast<int>(rail_.guides.size()) - 1;
}

// Places a zone on the main line, centred on its pose, 5 wide and 4 high with `depth` along the
// track. Finish with the returned reference before adding another zone, since growing the list may
// move it.
RailZone& RailBuilder::AddZone(std::string name, std::string tag, float chainage, float depth) {
    const float s = line_.Wrap(chainage);
    RailZone zone;
    zone.name = std::move(name);
    zone.tag = std::move(tag);
    zone.pose = MainPose(s);
    zone.size = Vector3(5.0f, 4.0f, depth);
    zone.track = MainTrackAt(s);
    // The position in the main-line list is needed to read the track's starting chainage from the
    // parallel list. A zone at 650 on a track that starts at 400 gets distance 250.
    const auto k = static_cast<std::size_t>(std::find(rail_.main_line.begin(), rail_.main_line.end(), zone.track) -
                                            rail_.main_line.begin());
    zone.distance = s - rail_.main_line_chainage[k];
    zone.chainage = s;
    rail_.zones.push_back(std::move(zone));
    return rail_.zones.back();
}

// The counterpart for a track given by index. The chainage must be in that track's own unwrapped
// range. The pose is interpolated, while the distance is measured to the nearest sampled point, so
// the two can differ by part of a piece. `chainage` keeps its default here.
RailZone& RailBuilder::AddZoneOnTrack(int track, std::string name, std::string tag, float chainage, float depth) {
    const int point = NearestPoint(track, chainage);
    RailZone zone;
    zone.name = std::move(name);
    zone.tag = std::move(tag);
    zone.pose = TrackPose(track, chainage);
    zone.size = Vector3(5.0f, 4.0f, depth);
    zone.track = track;
    zone.distance = DistanceAlong(track, point);
    rail_.zones.push_back(std::move(zone));
    return rail_.zones.back();
}

RailZone& RailBuilder::AddCheckpoint(std::string name, int city, float chainage, int track) {
    // The wagons stand behind the locomotive when the game resumes here.
    constexpr float kWagonsBehind = 20.0f;
    // A negative track means the main line. Both helpers append the zone and return it, and the
    // lines below complete it in place.
    RailZone& zone = track < 0 ? AddZone(std::move(name), "LastPosSpawnPoint", chainage)
                               : AddZoneOnTrack(track, std::move(name), "LastPosSpawnPoint", chainage);
    zone.component = ZoneComponent::LastPosSpawnPoint;
    zone.city_id = city;
    zone.train_pos = zone.pose;
    // On the main line, stepping back past 0 wraps round the ring. On another track the position
    // is held at the track's end.
    zone.vagon_pos = track < 0 ? MainPose(chainage - kWagonsBehind) : TrackPose(track, chainage - kWagonsBehind);
    return zone;
}

RailPose RailBuilder::MainPose(float chainage, float offset) const {
    return {line_.Point(chainage, offset), line_.Yaw(chainage)};
}

// Compares chainages, not positions, so it works whichever way the track runs. On a tie the
// earlier point wins.
int RailBuilder::NearestPoint(int track, float chainage) const {
    const std::vector<float>& chainages = point_chainage_[static_cast<std::size_t>(track)];
    int best = 0;
    for (std::size_t i = 1; i < chainages.size(); ++i) {
        if (std::abs(chainages[i] - chainage) < std::abs(chainages[static_cast<std::size_t>(best)] - chainage)) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

RailPose RailBuilder::TrackPose(int track, float chainage) const {
    const std::vector<Vector3>& points = rail_.tracks[static_cast<std::size_t>(track)].points;
    const std::vector<float>& chainages = point_chainage_[static_cast<std::size_t>(track)];
    // The stretch between two points whose chainages hold `chainage`, whichever way the track runs.
    std::size_t i = 0;
    // Moves on while the next point is still short of the target in the track's own direction.
    // With chainages 100, 92, 84, 76 and target 86, it passes 92 and stops on the piece from 92 to
    // 84, three quarters along. The bound keeps i + 1 inside the list, given at least two points.
    while (i + 2 < points.size() && (chainages[i + 1] - chainage) * (chainages[i + 1] - chainages[i]) < 0.0f) {
        ++i;
    }
    const float span = chainages[i + 1] - chainages[i];
    // Clamping holds a chainage outside the track at its nearest end.
    const float f = std::abs(span) > 1e-4f ? std::clamp((chainage - chainages[i]) / span, 0.0f, 1.0f) : 0.0f;
    const Vector3 position = points[i] + (points[i + 1] - points[i]) * f;
    // Facing the way of growing chainage, as the main line's trains do.
    Vector3 along = (points[i + 1] - points[i]) * (span > 0.0f ? 1.0f : -1.0f);
    along.y = 0.0f;
    // Two points at the same spot on the ground plane give no heading, so the main line's is used.
    const float yaw = glm::length(along) > 1e-6f ? std::atan2(along.x, along.z) * Mathf::kRad2Deg : line_.Yaw(chainage);
    return {position, yaw};
}

// Sums the pieces from the track's start up to the given point; point 0 gives 0. On a track that
// runs backwards this grows as chainage falls.
float RailBuilder::DistanceAlong(int track, int point) const {
    const std::vector<Vector3>& points = rail_.tracks[static_cast<std::size_t>(track)].points;
    float distance = 0.0f;
    for (int i = 1; i <= point; ++i) {
        distance += glm::length(points[static_cast<std::size_t>(i)] - points[static_cast<std::size_t>(i) - 1]);
    }
    return distance;
}

} // namespace rh
