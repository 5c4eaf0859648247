#include "content/world/RailBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rh {

namespace {

// Before a junction's switch, in the order a train meets them: the close zone that sets the junction back to
// the through line and switches the choice off, the one that switches it on again, the choice itself, and the
// junction's clatter. Each is apart from the next by more than a locomotive's length, so every one fires.
constexpr float kCloseZoneBefore = 330.0f;
constexpr float kActiveZoneBefore = 260.0f;
constexpr float kChooseZoneBefore = 190.0f;
constexpr float kClatterBefore = 110.0f;
constexpr float kClatterAfterJoin = 80.0f;
constexpr float kForcedCloseBefore = 240.0f;
constexpr float kForcedZoneBefore = 170.0f;
constexpr float kForcedClatterBefore = 100.0f;
// Guides stand on their branches this far beyond the switch.
constexpr float kGuideBeyond = 60.0f;
constexpr float kCloseGuideBeyond = 70.0f;
// The computer-driven train appears this far along its track (room for its wagons behind it) and is removed
// this far before the track's end.
constexpr float kAiSpawnAfterStart = 150.0f;
constexpr float kAiRemoveBeforeEnd = 80.0f;
// The cab view comes on before a tunnel mouth and goes off after the far one.
constexpr float kCabViewMargin = 40.0f;
constexpr float kHaltDepth = 12.0f;
// Limits: how far ahead a lower limit is signed, and how far past the slow stretch a higher one waits, so the
// train's tail has left it too.
constexpr float kLimitLookAhead = 300.0f;
constexpr float kLimitLookBehind = 150.0f;
constexpr float kShortestSignedStretch = 400.0f;
constexpr float kLimitStep = 10.0f;

} // namespace

void RailBuilder::BuildJunctionZones() {
    for (std::size_t i = 0; i < data_.loops.size(); ++i) {
        const NetworkData::Loop& loop = data_.loops[i];
        const int split = loop_split_switch_[i];
        const int track = loop_tracks_[i];
        const float from = loop.from;
        const float yaw = line_.Yaw(from);
        const int right = AddGuide(loop.name + "_Collider_RightWay", split, true,
                                   TrackPose(track, from + kGuideBeyond).position, yaw);
        const int left =
            AddGuide(loop.name + "_Collider_LeftWay", split, false, MainPose(from + kGuideBeyond).position, yaw);
        const int close_right = AddGuide(loop.name + "_Close_collider_RightWay", split, true,
                                         TrackPose(track, from + kCloseGuideBeyond).position, yaw);
        const int close_left = AddGuide(loop.name + "_Close_collider_LeftWay", split, false,
                                        MainPose(from + kCloseGuideBeyond).position, yaw);
        const int close_index = static_cast<int>(rail_.zones.size());
        for (const auto& [tag, before] :
             {std::pair{"Close_Left_Way", kCloseZoneBefore}, std::pair{"Active_Choose_Way", kActiveZoneBefore}}) {
            RailZone& zone = AddZone(loop.name + "_" + tag, tag, from - before);
            zone.component = ZoneComponent::PathClose;
            zone.right_guide = close_right;
            zone.left_guide = close_left;
        }
        RailZone& choose = AddZone(loop.name + "_Choose_Way", "Choose_Way", from - kChooseZoneBefore);
        choose.component = ZoneComponent::PathChoose;
        choose.right_guide = right;
        choose.left_guide = left;
        const int choose_index = static_cast<int>(rail_.zones.size()) - 1;
        rail_.zones[static_cast<std::size_t>(close_index)].choose_zone = choose_index;
        rail_.zones[static_cast<std::size_t>(close_index) + 1].choose_zone = choose_index;
        AddZone(loop.name + "_SunetBifurcatie", "SunetBifurcatie", from - kClatterBefore);
        AddZone(loop.name + "Join_SunetBifurcatie", "SunetBifurcatie", loop.to + kClatterAfterJoin);
    }
    for (std::size_t i = 0; i < data_.branches.size(); ++i) {
        const NetworkData::Branch& branch = data_.branches[i];
        const int sw = branch_switch_[i];
        const float at = branch.at;
        const float yaw = line_.Yaw(at);
        const int right =
            AddGuide(branch.name + "_Collider_RightWay", sw, true, MainPose(at + kGuideBeyond).position, yaw);
        const int left = AddGuide(branch.name + "_Collider_LeftWay", sw, false,
                                  TrackPose(branch_tracks_[i], at + kGuideBeyond).position, yaw);
        // Every train is sent down the through line without asking.
        RailZone& close = AddZone(branch.name + "_Close_Right_Way", "Close_Right_Way", at - kForcedCloseBefore);
        close.component = ZoneComponent::PathClose;
        close.right_guide = right;
        close.left_guide = left;
        RailZone& only = AddZone(branch.name + "_Only_Right_Way", "Only_Right_Way", at - kForcedZoneBefore);
        only.component = ZoneComponent::PathChoose;
        only.right_guide = right;
        only.left_guide = left;
        AddZone(branch.name + "_SunetBifurcatie", "SunetBifurcatie", at - kForcedClatterBefore);
    }
}

void RailBuilder::BuildAiZones() {
    for (std::size_t i = 0; i < data_.ai_tracks.size(); ++i) {
        const NetworkData::AiTrack& ai = data_.ai_tracks[i];
        const int track = ai_tracks_[i];
        RailZone& launch = AddZone(ai.name + "_TrainAI", "TrainAI", ai.launch);
        launch.component = ZoneComponent::TrainAISpawnPoint;
        launch.train_pos = TrackPose(track, ai.from + kAiSpawnAfterStart);
        AddZoneOnTrack(track, ai.name + "_DistroyTrainAI", "DistroyTrainAI", ai.to - kAiRemoveBeforeEnd);
    }
}

void RailBuilder::BuildStretches() {
    int bridges = 0;
    int tunnels = 0;
    int deserts = 0;
    int snows = 0;
    for (const NetworkData::Stretch& stretch : data_.stretches) {
        // A stretch that runs over a cut is recorded once per main-line track it covers.
        for (std::size_t k = 0; k < rail_.main_line.size(); ++k) {
            const float start = rail_.main_line_chainage[k];
            const float end = k + 1 < rail_.main_line.size() ? rail_.main_line_chainage[k + 1] : line_.Length();
            const float from = std::max(start, stretch.from);
            const float to = std::min(end, stretch.to);
            if (to <= from) {
                continue;
            }
            const int track = rail_.main_line[k];
            RailStretch piece;
            piece.kind = stretch.kind;
            piece.track = track;
            piece.first_point = NearestPoint(track, from);
            piece.last_point = NearestPoint(track, to);
            piece.from_chainage = from;
            piece.to_chainage = to;
            piece.clearance = stretch.clearance;
            rail_.stretches.push_back(piece);
        }
        const float length = stretch.to - stretch.from;
        switch (stretch.kind) {
        case RailStretchKind::Bridge: {
            // The bridge sound plays from one end of the bridge to the other.
            const std::string name = "Bridge" + std::to_string(bridges++);
            AddZone(name + "_SunetPod", "SunetPod", stretch.from + length * 0.5f, length);
            break;
        }
        case RailStretchKind::Tunnel: {
            const std::string name = "Tunnel" + std::to_string(tunnels++);
            AddZone(name + "_InteriorCamera", "InteriorCamera", stretch.from - kCabViewMargin);
            AddZone(name + "_InteriorCameraExit", "InteriorCameraExit", stretch.to + kCabViewMargin);
            break;
        }
        case RailStretchKind::Desert: {
            const std::string name = "Desert" + std::to_string(deserts++);
            AddZone(name + "_StartDustSmoke", "StartDustSmoke", stretch.from);
            AddZone(name + "_StopDustSmoke", "StopDustSmoke", stretch.to);
            break;
        }
        case RailStretchKind::Snow: {
            const std::string name = "Snow" + std::to_string(snows++);
            AddZone(name + "_StartSnowSmoke", "StartSnowSmoke", stretch.from);
            AddZone(name + "_StopSnowSmoke", "StopSnowSmoke", stretch.to);
            break;
        }
        }
    }
    AddZone("HornTutorial", "HornTutorial", data_.horn_tutorial);
}

void RailBuilder::BuildHalts() {
    for (std::size_t i = 0; i < data_.halts.size(); ++i) {
        // Halts serve passenger jobs only: the session switches them on when a passenger set couples.
        RailZone& halt = AddZone("Halta" + std::to_string(i), "Station", data_.halts[i], kHaltDepth);
        halt.component = ZoneComponent::Station;
        halt.is_halta = true;
        halt.temporary_load_passagers = true;
        halt.active = false;
    }
}

void RailBuilder::BuildCheckpoints() {
    // Between one city's exit checkpoint and the next city's checkpoint the line gets evenly spaced ones that
    // make the city behind the current station; inside a loop the loop's route gets its own as well.
    const NetworkData::StationLayout& layout = data_.station;
    const std::size_t count = data_.cities.size();
    for (std::size_t i = 0; i < count; ++i) {
        const NetworkData::City& city = data_.cities[i];
        const NetworkData::City& next = data_.cities[(i + 1) % count];
        const float from = city.job + layout.exit_checkpoint;
        float to = next.job + layout.checkpoint;
        if (to <= from) {
            to += line_.Length();
        }
        const int pieces = static_cast<int>(std::ceil((to - from) / data_.checkpoint_spacing));
        for (int k = 1; k < pieces; ++k) {
            float s = from + (to - from) * static_cast<float>(k) / static_cast<float>(pieces);
            const std::string name = "Checkpoint" + std::to_string(city.id) + "_" + std::to_string(k);
            for (std::size_t l = 0; l < data_.loops.size(); ++l) {
                const NetworkData::Loop& loop = data_.loops[l];
                if (line_.Wrap(s) > loop.from && line_.Wrap(s) < loop.to) {
                    AddCheckpoint(name + "_" + loop.name, city.id, line_.Wrap(s), loop_tracks_[l]);
                }
            }
            AddCheckpoint(name, city.id, s);
        }
    }
}

float RailBuilder::LimitAt(float chainage) const {
    const float s = line_.Wrap(chainage);
    auto near = [&](float at, float before, float after) {
        const float d = line_.Wrap(s - at + line_.Length() * 0.5f) - line_.Length() * 0.5f;
        return d >= -before && d <= after;
    };
    float limit = 100.0f;
    const float curvature = std::abs(line_.Curvature(s));
    if (curvature > 1.0f / 700.0f) {
        limit = 60.0f;
    } else if (curvature > 1.0f / 1000.0f) {
        limit = 80.0f;
    }
    for (const NetworkData::Stretch& stretch : data_.stretches) {
        if (stretch.kind == RailStretchKind::Tunnel && s >= stretch.from - 50.0f && s <= stretch.to + 50.0f) {
            limit = std::min(limit, 80.0f);
        }
    }
    for (const NetworkData::Loop& loop : data_.loops) {
        if (near(loop.from, 250.0f, 150.0f) || near(loop.to, 150.0f, 150.0f)) {
            limit = std::min(limit, 80.0f);
        }
    }
    for (const NetworkData::Branch& branch : data_.branches) {
        if (near(branch.at, 250.0f, 150.0f)) {
            limit = std::min(limit, 80.0f);
        }
    }
    for (float halt : data_.halts) {
        if (near(halt, 250.0f, 80.0f)) {
            limit = std::min(limit, 60.0f);
        }
    }
    for (const NetworkData::City& city : data_.cities) {
        if (near(city.job, 300.0f, data_.station.exit_checkpoint - 30.0f)) {
            limit = std::min(limit, 30.0f);
        } else if (near(city.job, 700.0f, 0.0f)) {
            limit = std::min(limit, 60.0f);
        }
    }
    return limit;
}

void RailBuilder::BuildLimits() {
    // The limit in force at each point is the lowest one from a train's length behind to the look-ahead, so a
    // lower limit is signed in time to brake, a higher one only once the whole train has left the slow stretch,
    // and no fast stretch is too short to be worth a sign.
    const int steps = static_cast<int>(line_.Length() / kLimitStep);
    std::vector<float> base(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        base[static_cast<std::size_t>(i)] = LimitAt(static_cast<float>(i) * kLimitStep);
    }
    const int ahead = static_cast<int>(kLimitLookAhead / kLimitStep);
    const int behind = static_cast<int>(kLimitLookBehind / kLimitStep);
    std::vector<float> in_force(base.size());
    for (int i = 0; i < steps; ++i) {
        float lowest = base[static_cast<std::size_t>(i)];
        for (int k = -behind; k <= ahead; ++k) {
            lowest = std::min(lowest, base[static_cast<std::size_t>((i + k + steps) % steps)]);
        }
        in_force[static_cast<std::size_t>(i)] = lowest;
    }
    // A faster stretch too short to be worth its sign takes the lower of its neighbours' limits.
    const int shortest = static_cast<int>(kShortestSignedStretch / kLimitStep);
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < steps; ++i) {
            const float value = in_force[static_cast<std::size_t>(i)];
            if (in_force[static_cast<std::size_t>((i + steps - 1) % steps)] == value) {
                continue;
            }
            int length = 1;
            while (length < steps && in_force[static_cast<std::size_t>((i + length) % steps)] == value) {
                ++length;
            }
            const float before = in_force[static_cast<std::size_t>((i + steps - 1) % steps)];
            const float after = in_force[static_cast<std::size_t>((i + length) % steps)];
            if (length < shortest && value > std::min(before, after)) {
                for (int k = 0; k < length; ++k) {
                    in_force[static_cast<std::size_t>((i + k) % steps)] = std::min(before, after);
                }
                changed = true;
            }
        }
    }
    int count = 0;
    for (int i = 0; i < steps; ++i) {
        const float before = in_force[static_cast<std::size_t>((i + steps - 1) % steps)];
        const float now = in_force[static_cast<std::size_t>(i)];
        if (now != before) {
            const std::string tag = "limit_" + std::to_string(static_cast<int>(now));
            AddZone(tag + "_" + std::to_string(count++), tag, static_cast<float>(i) * kLimitStep);
        }
    }
}

void RailBuilder::BuildPlaces() {
    rail_.spawnpoint_start = MainPose(data_.start);
    rail_.spawn_garage = data_.garage;
    // The garage camera looks at the showroom locomotive from behind its left shoulder, the lamp hangs above.
    const float yaw = data_.garage.yaw_degrees / Mathf::kRad2Deg;
    const Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    rail_.garage_cam = {data_.garage.position - forward * 12.0f + Vector3(0.0f, 3.0f, 0.0f), data_.garage.yaw_degrees};
    rail_.garage_light = {data_.garage.position + Vector3(0.0f, 10.0f, 0.0f), data_.garage.yaw_degrees};

    if (!rail_.stations.empty()) {
        const RailStation& first = rail_.stations.front();
        const float s = first.platform_chainage;
        const Vector3 right = line_.Right(s);
        const Vector3 along = line_.Tangent2D(s);
        const Vector3 centre = line_.Point(s);
        const std::array<Vector3, 3> around = {right * 30.0f + Vector3(0.0f, 20.0f, 0.0f) - along * 60.0f,
                                               -right * 30.0f + Vector3(0.0f, 15.0f, 0.0f) - along * 40.0f,
                                               right * 20.0f + Vector3(0.0f, 10.0f, 0.0f) + along * 20.0f};
        for (std::size_t i = 0; i < around.size(); ++i) {
            const Vector3 look = centre - (centre + around[i]);
            rail_.cinematic_poses[i] = {centre + around[i], std::atan2(look.x, look.z) * Mathf::kRad2Deg};
        }
        const float back = data_.start - 20.0f;
        rail_.cinematic_poses[3] = {line_.Point(back) + Vector3(0.0f, 8.0f, 0.0f), line_.Yaw(back)};
        for (float c = data_.start; c <= first.job_chainage; c += kRailPointSpacing) {
            rail_.guide_line.push_back(line_.Point(c) + Vector3(0.0f, 0.3f, 0.0f));
        }
    }
    float extent = 0.0f;
    for (const RailTrack& track : rail_.tracks) {
        for (const Vector3& p : track.points) {
            extent = std::max({extent, std::abs(p.x), std::abs(p.z)});
        }
    }
    rail_.world_half_extent = extent + 500.0f;
}

} // namespace rh
