#pragma once

#include "content/world/RailDescription.h"

#include <string>
#include <vector>

namespace rh {

/// The authored railway ("world/network.json"). The main line is a closed ring through the eight cities, drawn
/// as the corners of a polygon, each rounded by a circular curve of its radius; everything else is placed by
/// chainage (metres along the ring from the middle of its first side, in the direction of travel). Offsets are
/// sideways from the main line: positive to the right of the direction of travel.
struct NetworkData {
    struct Corner {
        float x = 0.0f;
        float z = 0.0f;
        float radius = 1000.0f;
    };
    struct ProfilePoint {
        float chainage = 0.0f;
        float height = 0.0f;
    };
    struct City {
        int id = 0;
        /// Chainage of the job point; the platform lies ahead of it, the siding and checkpoint behind.
        float job = 0.0f;
        /// +1: platform, building and town right of the track; -1: left. The siding lies on the other side.
        int platform_side = 1;
    };
    /// Distances along the line from a city's job point (negative: before it).
    struct StationLayout {
        float checkpoint = -420.0f;
        float siding_switch = -160.0f;
        float reverse_zone = -80.0f;
        float siding_offset = 6.0f;
        float siding_transition = 100.0f;
        float siding_length = 520.0f;
        /// Along the siding from its switch to the first wagon.
        float wagon_spawn = 190.0f;
        float platform_start = 40.0f;
        float platform_length = 190.0f;
        float passagers = 110.0f;
        float unload = 150.0f;
        float exit_checkpoint = 330.0f;
        float station_check = 120.0f;
    };
    /// A second route beside the main line between two chainages, leaving and rejoining it through switches.
    struct Loop {
        std::string name;
        float from = 0.0f;
        float to = 0.0f;
        float offset = 100.0f;
        float transition = 500.0f;
    };
    /// A dead-end branch that the junction's "Only_Right_Way" zone keeps every train off.
    struct Branch {
        std::string name;
        float at = 0.0f;
        float offset = -40.0f;
        float transition = 300.0f;
        float length = 800.0f;
    };
    /// The computer-driven trains' parallel track from `from` to `to`, with its launch zone on the main line.
    struct AiTrack {
        std::string name;
        float from = 0.0f;
        float to = 0.0f;
        float offset = -9.0f;
        float launch = 0.0f;
    };
    struct Stretch {
        RailStretchKind kind = RailStretchKind::Bridge;
        float from = 0.0f;
        float to = 0.0f;
        float clearance = 0.0f;
    };

    std::vector<Corner> corners;
    std::vector<ProfilePoint> profile;
    std::vector<City> cities;
    StationLayout station;
    std::vector<Loop> loops;
    std::vector<Branch> branches;
    std::vector<AiTrack> ai_tracks;
    std::vector<Stretch> stretches;
    std::vector<float> halts;
    float horn_tutorial = 0.0f;
    float start = 0.0f;
    /// Most distance between two checkpoints along the line.
    float checkpoint_spacing = 1500.0f;
    RailPose garage;
};

/// The railway the network data describes: tracks, joins and switches, guides, every zone with its payload,
/// the stations with their named points, horn checks, stretches, the start and the garage corner.
/// Deterministic: the same data gives the same description.
RailDescription GenerateRail(const NetworkData& data);

} // namespace rh
