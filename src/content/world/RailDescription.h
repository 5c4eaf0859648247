#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rh {

/// A place and a heading: `yaw_degrees` turns about +Y (0 faces +Z, +90 faces +X).
struct RailPose {
    Vector3 position{0.0f};
    float yaw_degrees = 0.0f;
};

/// What a track is for; the scene builder gives each kind its look and the validator its rules.
enum class RailTrackKind : std::uint8_t {
    /// The line through the eight cities.
    Main,
    /// The second route of a split-and-join loop.
    Loop,
    /// The short branch a junction sends every train down without asking.
    Branch,
    /// A city's wagon siding, reached by reversing from the job point.
    Siding,
    /// The computer-driven trains' own parallel track.
    AiTrack,
};

/// One stretch of track between two nodes: a smooth curve through `points` (rail-top heights, at most
/// `kRailPointSpacing` apart, so they serve as the centreline as they stand), leaving the first point along
/// `start_direction` and reaching the last along `end_direction` (unit vectors; their y is the grade).
struct RailTrack {
    std::string name;
    RailTrackKind kind = RailTrackKind::Main;
    std::vector<Vector3> points;
    Vector3 start_direction{0.0f, 0.0f, 1.0f};
    Vector3 end_direction{0.0f, 0.0f, 1.0f};
    /// Length along the points (the rails run a hair longer on curves).
    float length = 0.0f;
};

inline constexpr float kRailPointSpacing = 10.0f;

/// One end of a track: `at_end` false is its first point.
struct RailEnd {
    int track = -1;
    bool at_end = false;
};

/// Two track ends that continue each other.
struct RailJoin {
    RailEnd a;
    RailEnd b;
};

/// A switch: a train coming from the trunk takes the branch set; one coming from a branch runs onto the trunk.
struct RailSwitch {
    std::string name;
    RailEnd trunk;
    RailEnd left;
    RailEnd right;
    bool initial_right = false;
};

/// A junction's guide object: while active it holds its switch on its branch.
struct RailGuideObject {
    std::string name;
    int switch_index = -1;
    bool right = false;
    RailPose pose;
    bool active = false;
};

/// The component a zone object carries besides its trigger box.
enum class ZoneComponent : std::uint8_t {
    None,
    PathChoose,        // "Choose_Way", "Choose_WayReverse", "Only_Right_Way": right/left guides
    PathClose,         // "Close_Left_Way", "Close_Right_Way", "Active_Choose_Way": guides and the choice zone
    Point,             // "TrainStationLoadJob": city station and the visible marker
    LastPosSpawnPoint, // checkpoint: city id, TrainPos, VagonPos
    TrainAISpawnPoint, // "TrainAI": where the computer-driven train appears
    Station,           // a halt
};

/// A trigger volume on the track: a box `size` (x across the rails, y up, z along them) whose bottom centre
/// stands at `pose` on the rail top, turned along the track.
struct RailZone {
    std::string name;
    std::string tag;
    RailPose pose;
    Vector3 size{6.0f, 4.0f, 10.0f};
    bool active = true;
    /// Where it lies: the track and the distance along it (from the track's first point), and along the main
    /// line's chainage when it is on the main line (else -1).
    int track = -1;
    float distance = 0.0f;
    float chainage = -1.0f;

    ZoneComponent component = ZoneComponent::None;
    /// PathChoose: indices into `RailDescription::guides`; PathClose: the close guides.
    int right_guide = -1;
    int left_guide = -1;
    /// PathClose: the zone (index into `RailDescription::zones`) it switches off and on; -1: none.
    int choose_zone = -1;
    /// Point: the station's city; LastPosSpawnPoint: `current_station_id`.
    int city_id = -1;
    /// LastPosSpawnPoint: TrainPos and VagonPos. TrainAISpawnPoint: `train_pos` is the spawn pose.
    RailPose train_pos;
    RailPose vagon_pos;
    /// Point: the visible marker above the track.
    Vector3 marker{0.0f};
    /// Station (halt) flags.
    bool is_halta = false;
    bool temporary_load_passagers = false;
};

/// A city station and every named point the session reads of it.
struct RailStation {
    int city_id = 0;
    std::string name;
    /// Along the main line: the job point, and the station's platform centre.
    float job_chainage = 0.0f;
    float platform_chainage = 0.0f;
    /// Track direction at the platform on the ground plane, and the side the platform and building stand on
    /// (+1: right of the direction of travel, -1: left).
    Vector3 forward{0.0f, 0.0f, 1.0f};
    int platform_side = 1;
    RailPose building;
    /// The platform slab: centre at its top, `platform_size` (across, height, along).
    RailPose platform;
    Vector3 platform_size{4.0f, 0.9f, 160.0f};
    RailPose unload_point;
    RailPose passagers_point;
    RailPose train_last_pos;
    RailPose vagon_last_pos;
    RailPose minimap_unload;
    /// Where a job's wagon set appears on the siding, facing the siding switch.
    RailPose wagon_spawn;
    int siding_track = -1;
    int siding_switch = -1;
    /// Index into `RailDescription::zones` of the job point.
    int job_zone = -1;
};

/// A horn check near a station.
struct RailStationCheck {
    std::string name;
    RailPose pose;
    int city_id = -1;
};

enum class RailStretchKind : std::uint8_t { Bridge, Tunnel, Desert, Snow };

/// A stretch of one track with a look of its own: points `first_point`..`last_point` of `track`.
struct RailStretch {
    RailStretchKind kind = RailStretchKind::Bridge;
    int track = -1;
    int first_point = 0;
    int last_point = 0;
    /// The same along the main line's chainage (-1 off the main line).
    float from_chainage = -1.0f;
    float to_chainage = -1.0f;
    /// Bridges: the deck's height above the ground below it.
    float clearance = 0.0f;
};

/// The whole railway: what the rail scene builder makes objects of and the other generators build around.
struct RailDescription {
    std::vector<RailTrack> tracks;
    std::vector<RailJoin> joins;
    std::vector<RailSwitch> switches;
    std::vector<RailGuideObject> guides;
    std::vector<RailZone> zones;
    /// In city-id order (0 to 7).
    std::vector<RailStation> stations;
    std::vector<RailStationCheck> station_checks;
    std::vector<RailStretch> stretches;
    /// The main line's tracks in order, and each one's chainage at its first point.
    std::vector<int> main_line;
    std::vector<float> main_line_chainage;
    float main_line_length = 0.0f;
    RailPose spawnpoint_start;
    RailPose spawn_garage;
    RailPose garage_cam;
    RailPose garage_light;
    /// The cinematic intro's poses around city 0's station, the last behind the starting train.
    std::array<RailPose, 4> cinematic_poses{};
    /// The tutorial guide line from the start to city 0's job point, on the rails.
    std::vector<Vector3> guide_line;
    /// Half-extent of the world in x and z around the origin.
    float world_half_extent = 5000.0f;
};

} // namespace rh
