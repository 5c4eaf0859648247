#pragma once

#include "content/world/RailAlignment.h"
#include "content/world/RailDescription.h"
#include "content/world/RailGenerator.h"

#include <functional>
#include <string>
#include <vector>

namespace rh {

/// Turns the network data into the railway description, step by step: where the main line is cut by switches,
/// the main line's tracks, the side tracks and their switches, the stations, the junctions' zones, the line's
/// zones and the fixed places. Used once per `GenerateRail`.
class RailBuilder {
public:
    RailBuilder(const NetworkData& data, const RailAlignment& line);
    RailDescription Build();

private:
    /// Where the main line is cut and what joins there.
    struct Cut {
        enum class Kind { Joint, Siding, LoopSplit, LoopJoin, Branch };
        float chainage = 0.0f;
        Kind kind = Kind::Joint;
        int index = 0; // the city, loop or branch
    };
    using OffsetFunction = std::function<float(float chainage)>;

    // RailBuilder.cpp: the track.
    void PlanCuts();
    void BuildMainLine();
    void BuildSideTracks();
    int AddOffsetTrack(std::string name, RailTrackKind kind, float from, float to, const OffsetFunction& offset);
    /// The main line's track end at a cut: the track ending there (`ahead` false) or starting there.
    RailEnd MainEnd(float chainage, bool ahead) const;
    int MainTrackAt(float chainage) const;
    int AddSwitch(std::string name, RailEnd trunk, RailEnd left, RailEnd right, bool initial_right);
    int AddGuide(std::string name, int switch_index, bool right, const Vector3& position, float yaw);

    // RailBuilder_Stations.cpp: each city's station, siding and zones.
    void BuildStations();
    void BuildStation(int city);

    // RailBuilder_Line.cpp: junction zones, stretches, halts, checkpoints, limits and the fixed places.
    void BuildJunctionZones();
    void BuildAiZones();
    void BuildStretches();
    void BuildHalts();
    void BuildCheckpoints();
    void BuildLimits();
    void BuildPlaces();
    float LimitAt(float chainage) const;

    // Zones.
    /// A zone on the main line at `chainage`, `depth` long along the rails.
    RailZone& AddZone(std::string name, std::string tag, float chainage, float depth = 8.0f);
    /// A zone on a side track, at the point nearest to its `chainage`.
    RailZone& AddZoneOnTrack(int track, std::string name, std::string tag, float chainage, float depth = 8.0f);
    RailZone& AddCheckpoint(std::string name, int city, float chainage, int track = -1);
    RailPose MainPose(float chainage, float offset = 0.0f) const;
    /// The pose at the point of `track` nearest to `chainage` (side tracks keep their chainage per point).
    RailPose TrackPose(int track, float chainage) const;
    int NearestPoint(int track, float chainage) const;
    float DistanceAlong(int track, int point) const;

    const NetworkData& data_;
    const RailAlignment& line_;
    RailDescription rail_;
    std::vector<Cut> cuts_;
    /// Per track: the chainage of each of its points (tracks are laid out by chainage).
    std::vector<std::vector<float>> point_chainage_;
    std::vector<int> siding_tracks_;
    std::vector<int> siding_switch_;
    std::vector<int> loop_tracks_;
    std::vector<int> branch_tracks_;
    std::vector<int> ai_tracks_;
    /// The switch at each loop's split and join, each branch's switch.
    std::vector<int> loop_split_switch_;
    std::vector<int> loop_join_switch_;
    std::vector<int> branch_switch_;
};

} // namespace rh
