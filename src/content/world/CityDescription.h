#pragma once

#include "platform/core/Color.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rh {

/// An oriented box: a trigger volume or a footprint. `yaw_degrees` turns it about +Y (0: its z along world +Z).
struct BoxVolume {
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    float yaw_degrees = 0.0f;
};

/// One node of the directed road graph cars and bikes drive along; `next` holds indices into
/// `RoadNetwork::nodes`. The first successor gives the node's direction.
struct RoadNode {
    Vector3 position{0.0f};
    std::vector<int> next;
    bool is_intersection = false;
    bool low_speed_start = false;
    bool normal_speed_start = false;
    bool highway_start = false;
    /// A node without successors is a fault unless the road is meant to end there (vehicles are removed there).
    bool dead_end_by_intent = false;
};

/// The nodes of one road in driving order, with the grouping data the road carries.
struct RoadGroup {
    std::string name;
    std::vector<int> nodes;
    bool closed = false;
    int max_cars = 3;
    bool highway = false;
    bool allow_trucks = false;
};

struct RoadNetwork {
    std::vector<RoadNode> nodes;
    std::vector<RoadGroup> roads;
    /// Where the car and the bike spawner may place a vehicle, in the order a spawn pass visits them.
    std::vector<int> car_spawns;
    std::vector<int> bike_spawns;
};

/// The visible road surface: an asphalt ribbon along `path` (its points carry the surface height).
struct RoadRibbon {
    std::vector<Vector3> path;
    float width = 8.0f;
    bool highway = false;
    /// Centre line and edge markings are painted (not inside junction squares).
    bool markings = true;
};

/// A walkers' sidewalk segment: they pace between its two ends, which stand on the kerbed slab's top.
struct SidewalkSegment {
    Vector3 a{0.0f};
    Vector3 b{0.0f};
};

/// How far a sidewalk's slab stands above the ground its strip's path lies on.
inline constexpr float kSidewalkKerbHeight = 0.16f;

/// A raised kerbed sidewalk strip as drawn, along `path`.
struct SidewalkStrip {
    std::vector<Vector3> path;
    float width = 3.0f;
};

enum class RoofKind : std::uint8_t { Flat, Gabled, Stepped };

struct Building {
    /// Centre of the footprint at ground level.
    Vector3 position{0.0f};
    /// Footprint along the building's own x and z.
    Vector2 size{10.0f};
    float height = 10.0f;
    float yaw_degrees = 0.0f;
    Color color = Color::White();
    RoofKind roof = RoofKind::Flat;
    int city_id = -1;
    /// Dense extra building of the far scenery (built by the far-scenery builder, not by the gameplay one).
    bool extra = false;
};

struct StreetLight {
    Vector3 position{0.0f};
    /// The arm points along this heading (towards the road).
    float yaw_degrees = 0.0f;
};

/// One signal head of a junction's traffic lights with the volume that approaching vehicles read.
struct SignalHead {
    Vector3 pole{0.0f};
    /// The lamps face approaching traffic: the heading the lamps look towards.
    float yaw_degrees = 0.0f;
    BoxVolume volume;
};

/// The traffic lights of one junction; heads take their green turn in list order.
struct TrafficLight {
    Vector3 center{0.0f};
    std::vector<SignalHead> heads;
    int green_time = 11;
};

/// A give-way junction: cars on the minor road wait at `minor_volume` while a car on the priority road that
/// registered at `control_volume` is still inside `watched_area`.
struct GiveWay {
    Vector3 sign{0.0f};
    float sign_yaw_degrees = 0.0f;
    BoxVolume watched_area;
    BoxVolume minor_volume;   // tagged "cedeaza_traffic"
    BoxVolume control_volume; // tagged "control_cedeaza"
};

/// A zebra crossing with one pedestrian pacing across it between `walk_a` and `walk_b`.
struct PedestrianCrossing {
    BoxVolume area;          // the crossing itself
    BoxVolume walker_volume; // tagged "trecere_pietoni" while the pedestrian is on the crossing
    BoxVolume stop0;         // the stop volumes of the two road approaches
    BoxVolume stop1;
    Vector3 walk_a{0.0f};
    Vector3 walk_b{0.0f};
};

/// A sliding gate or a lifting barrier with the volume ("barrier") that bikes open it from.
struct RoadBarrier {
    Vector3 position{0.0f};
    float yaw_degrees = 0.0f;
    bool is_gate = false;
    /// Length of the gate leaf or of the boom.
    float length = 6.0f;
    BoxVolume volume;
};

/// A road crossing a scenic railway line that has its own passing train; the line is not part of the player's
/// network (its train runs straight from `train_start` to `train_target`).
struct LevelCrossing {
    bool simple = false;
    Vector3 center{0.0f};
    BoxVolume stop0; // the two road approaches
    BoxVolume stop1;
    /// The crossing's own volume on the train's run: traffic is released when the train's head enters it.
    BoxVolume trigger;
    /// Where the approaching player starts the passage: on the spur road, and on the track at the city's station.
    BoxVolume start_volume;
    BoxVolume station_start_volume;
    Vector3 train_start{0.0f};
    Vector3 train_target{0.0f};
    Vector3 halo0{0.0f};
    Vector3 halo1{0.0f};
    /// Indices into `CityDescription::barriers`.
    std::vector<int> barriers;
    /// The scenic line's straight centreline (rail top heights), drawn as track.
    std::vector<Vector3> scenic_track;
};

/// A road crossing a track that the rail vehicles run on (the player's line, the AI trains'). It has no train of
/// its own: it closes while a train is inside `watch`, the stretch of track on both sides of the road.
struct LineCrossing {
    /// Where the road's centre meets the track's, at the ground beside the bed.
    Vector3 center{0.0f};
    /// Height of the rails' top there: the road's deck.
    float rail_top = 0.0f;
    /// Along the track, degrees about +Y.
    float track_yaw_degrees = 0.0f;
    BoxVolume stop0; // the two road approaches
    BoxVolume stop1;
    BoxVolume watch;
    Vector3 halo0{0.0f};
    Vector3 halo1{0.0f};
    /// Indices into `CityDescription::barriers`.
    std::vector<int> barriers;
};

/// A lane a car may have to find free before it goes on, with its check volume ("start_lane_check").
struct LaneArea {
    BoxVolume volume;
    BoxVolume check_volume;
};

/// A trigger volume that vehicles read by its tag: "traffic_blinkL", "traffic_blinkR", "traffic_blinkStop",
/// "lane_check", "low_speed", "caleferata_go".
struct MarkerVolume {
    std::string tag;
    BoxVolume volume;
};

/// A tram's loop on its own strip inside one city block (the block is left without buildings): its waypoints,
/// the stops it halts at, its own signal heads on the loop and the ground it runs on.
struct TramLine {
    int city_id = -1;
    /// Driving order; the last point is the first again, so the loop closes.
    std::vector<Vector3> waypoints;
    /// Tagged "tram_stop": the tram halts as its front enters one, its body beside the stop's platform.
    struct Stop {
        BoxVolume volume;
        BoxVolume platform;
    };
    std::vector<Stop> stops;
    /// The tram's own lights; each head's volume lies across the loop ahead of its pole.
    TrafficLight signal;
    /// A solid slab whose top is the city's ground, under the loop.
    BoxVolume ground;
};

struct City {
    int id = 0;
    std::string name;
    /// Corner of the street grid and its axes on the ground (`axis_x` along the station track).
    Vector3 origin{0.0f};
    Vector3 axis_x{1.0f, 0.0f, 0.0f};
    Vector3 axis_z{0.0f, 0.0f, 1.0f};
    int blocks_x = 4;
    int blocks_z = 4;
    float block_size = 60.0f;
    float street_width = 10.0f;
    float ground_height = 0.0f;
    std::string style;
    /// The grid's size along `axis_x` and `axis_z`, streets included.
    Vector2 Extent() const {
        const float pitch = block_size + street_width;
        return Vector2(pitch * static_cast<float>(blocks_x) + street_width,
                       pitch * static_cast<float>(blocks_z) + street_width);
    }
};

/// The cities and everything on their roads: what the traffic drives on and the visible street furniture.
struct CityDescription {
    std::vector<City> cities;
    RoadNetwork roads;
    std::vector<RoadRibbon> ribbons;
    /// Walkers' segments (pairs of ends).
    std::vector<SidewalkSegment> sidewalks;
    std::vector<SidewalkStrip> sidewalk_strips;
    std::vector<Building> buildings;
    std::vector<StreetLight> street_lights;
    std::vector<TrafficLight> traffic_lights;
    std::vector<GiveWay> give_ways;
    std::vector<PedestrianCrossing> pedestrian_crossings;
    std::vector<RoadBarrier> barriers;
    std::vector<LevelCrossing> level_crossings;
    std::vector<LineCrossing> line_crossings;
    std::vector<LaneArea> lanes;
    std::vector<MarkerVolume> markers;
    std::vector<TramLine> tram_lines;
    /// Indices of the two cities the highway joins (-1: none).
    int highway_from = -1;
    int highway_to = -1;
};

/// The terrain and what grows on it.
enum class SceneryKind : std::uint8_t { Open, Desert, Snow, Mountain, City };

/// A square of terrain, `cells` × `cells` quads over `size` metres from `origin` (x, z); heights row by row
/// (z index), (cells + 1)² of them.
struct TerrainTile {
    Vector2 origin{0.0f};
    float size = 256.0f;
    int cells = 32;
    std::vector<float> heights;
    SceneryKind kind = SceneryKind::Open;
};

enum class TreeKind : std::uint8_t { Broadleaf, Conifer, SnowConifer, Cactus, Shrub };

struct Tree {
    Vector3 position{0.0f};
    float scale = 1.0f;
    float yaw_degrees = 0.0f;
    TreeKind kind = TreeKind::Broadleaf;
    /// Dense extra tree of the far scenery.
    bool extra = false;
};

/// Small things of the land, and the farms (a house and a barn) that dot the open country.
enum class PropKind : std::uint8_t { Rock, Fence, Haystack, Pole, Farmhouse, Barn };

struct Prop {
    Vector3 position{0.0f};
    float yaw_degrees = 0.0f;
    float scale = 1.0f;
    PropKind kind = PropKind::Rock;
    bool extra = false;
};

/// A river under a bridge: a water ribbon along `path` (water-surface heights).
struct River {
    std::vector<Vector3> path;
    float width = 30.0f;
};

/// A deer grazing beside the line, where it flees across the track when a train comes. `position` is on the
/// ground; its +X (turned by `yaw_degrees` about +Y) points across the line, which lies `kDeerTrackOffset` ahead.
struct DeerSpot {
    Vector3 position{0.0f};
    float yaw_degrees = 0.0f;
};
inline constexpr float kDeerTrackOffset = 12.0f;

struct SceneryDescription {
    std::vector<TerrainTile> terrain;
    std::vector<Tree> trees;
    std::vector<Prop> props;
    std::vector<River> rivers;
    std::vector<DeerSpot> deer;
};

} // namespace rh
