/*
 * Tests a city layout against the terrain, the rails and itself, and adds what is wrong to the
 * report as findings. ValidateRoads is the way in: it looks at the cities and the highway, then
 * runs the graph, sidewalk, walkway, clearance and line-crossing checks. None of them changes the
 * world or reads another's findings, so their order only sets the order of the report. The
 * geometric checks load lines into a TrackIndex and measure its distance from sampled points.
 * FootprintSamples stands outside the unnamed namespace because the tram's checks use it too.
 */
#include "content/world/CityGenerator.h"
#include "content/world/CityGenerator_Parts.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace rh {

namespace {

using city_gen::TrackIndex;

std::string Where(const Vector3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

// Links and spawn lists hold node indices, so both are tested against the node count.
void CheckGraph(const RoadNetwork& roads, WorldReport& report) {
    const int count = static_cast<int>(roads.nodes.size());
    for (int i = 0; i < count; ++i) {
        const RoadNode& node = roads.nodes[static_cast<std::size_t>(i)];
        if (node.next.empty() && !node.dead_end_by_intent) {
            report.Add("road_successor", "road node " + std::to_string(i) + " at " + Where(node.position) +
                                             " has no successor and is not a dead end by intent");
        }
        for (int next : node.next) {
            // A link back to the node itself leads nowhere and counts as invalid too: with 10
            // nodes, node 3 may link to 0 to 9 except 3.
            if (next < 0 || next >= count || next == i) {
                report.Add("road_successor",
                           "road node " + std::to_string(i) + " links to invalid node " + std::to_string(next));
            }
        }
    }
    const std::pair<const char*, const std::vector<int>*> lists[] = {{"car", &roads.car_spawns},
                                                                     {"bike", &roads.bike_spawns}};
    for (const auto& [name, list] : lists) {
        if (list->empty()) {
            report.Add("road_spawn", std::string(name) + " spawn list is empty");
        }
        for (int node : *list) {
            // The range test comes first, since the next branch indexes the nodes. A dead end is
            // refused here even when it is one by intent, as nothing spawned there has a node to
            // go on to.
            if (node < 0 || node >= count) {
                report.Add("road_spawn", std::string(name) + " spawn list names invalid node " + std::to_string(node));
            } else if (roads.nodes[static_cast<std::size_t>(node)].next.empty()) {
                report.Add("road_spawn", std::string(name) + " spawn list holds dead end " + std::to_string(node) +
                                             " at " + Where(roads.nodes[static_cast<std::size_t>(node)].position));
            }
        }
    }
}

// Walkers pace single segments, but the sidewalks they are drawn from form rings: every end meets another.
void CheckSidewalks(const std::vector<SidewalkSegment>& sidewalks, WorldReport& report) {
    // Filled completely before the second loop judges an end, as the segment that meets it may
    // come later in the list.
    std::map<std::pair<long long, long long>, int> ends;
    // Rounds x and z to half metres, so ends that differ slightly can share a key; height is left
    // out. For example (10.2, 5.1) and (10.1, 5.0) both give (20, 10).
    auto key = [](const Vector3& p) { return std::make_pair(std::llround(p.x * 2.0), std::llround(p.z * 2.0)); };
    for (const SidewalkSegment& s : sidewalks) {
        ++ends[key(s.a)];
        ++ends[key(s.b)];
    }
    for (std::size_t i = 0; i < sidewalks.size(); ++i) {
        const SidewalkSegment& s = sidewalks[i];
        // A segment whose two ends coincide counts 2 in its cell all alone and would not be called
        // loose, so its length is tested separately.
        if (glm::length(s.b - s.a) < 1.0f) {
            report.Add("sidewalk", "sidewalk " + std::to_string(i) + " at " + Where(s.a) + " has no length");
        }
        for (const Vector3& end : {s.a, s.b}) {
            // The segment has counted this end itself, so 1 means that no other end meets it.
            if (ends[key(end)] < 2) {
                report.Add("sidewalk", "sidewalk " + std::to_string(i) + " ends loose at " + Where(end));
            }
        }
    }
}

// Collects the centre lines of one width, so that distances to them can be compared with the right
// half width.
TrackFootprint RibbonsOfWidth(const CityDescription& cities, float width) {
    TrackFootprint roads;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        if (std::abs(ribbon.width - width) < 0.01f) {
            roads.tracks.push_back({ribbon.path});
        }
    }
    return roads;
}

// A walker pacing a segment stands on the slab's top, and passes no house, lamp, signal, sign or tree: its body
// is 0.3 m round, a lamp's or a signal's pole 0.18, a street tree's trunk 0.35 at full size.
void CheckWalkways(const WorldDescription& world, WorldReport& report) {
    const CityDescription& cities = world.cities;
    constexpr float kBodyClear = 0.3f;
    constexpr float kSample = 1.0f;
    TrackFootprint walkways, strips, outlines;
    for (const SidewalkSegment& s : cities.sidewalks) {
        walkways.tracks.push_back({{s.a, s.b}});
    }
    for (const SidewalkStrip& strip : cities.sidewalk_strips) {
        strips.tracks.push_back({strip.path});
    }
    for (const Building& b : cities.buildings) {
        // Half-extents turned by the yaw: at 0 degrees ax points along +x and az along +z, at 90
        // degrees ax along -z and az along +x. Here size.y is the depth on the ground, not a
        // height. FootprintSamples uses the same axes, and the two must stay alike.
        const float yaw = b.yaw_degrees * Mathf::kDeg2Rad;
        const Vector3 ax = Vector3(std::cos(yaw), 0.0f, -std::sin(yaw)) * (b.size.x * 0.5f);
        const Vector3 az = Vector3(std::sin(yaw), 0.0f, std::cos(yaw)) * (b.size.y * 0.5f);
        const Vector3 p = b.position;
        // The first corner is repeated at the end, or the outline would lack its fourth wall.
        outlines.tracks.push_back({{p - ax - az, p + ax - az, p + ax + az, p - ax + az, p - ax - az}});
    }
    const TrackIndex walkway_index(walkways), strip_index(strips), outline_index(outlines);
    const float strip_half = city_gen::kSidewalkWidth * 0.5f;
    for (std::size_t i = 0; i < cities.sidewalks.size(); ++i) {
        const SidewalkSegment& s = cities.sidewalks[i];
        // Rounding up keeps samples at most 1 m apart, both ends included: 2.4 m gives 3 steps and
        // 4 points 0.8 m apart. The minimum of 1 prevents a division by zero when the ends
        // coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(s.b - s.a) / kSample)));
        for (int k = 0; k <= steps; ++k) {
            const Vector3 p = s.a + (s.b - s.a) * (static_cast<float>(k) / static_cast<float>(steps));
            float slab = 0.0f;
            const float off_strip = strip_index.Distance(p, strip_half, &slab);
            // The walker's centre stays 0.3 m, its own radius, inside the slab's edge, and within
            // 2 cm of the slab's height plus the kerb. Any fault in this loop ends the segment, so
            // the first one hides those further along.
            if (off_strip > strip_half - 0.3f || std::abs(p.y - (slab + kSidewalkKerbHeight)) > 0.02f) {
                report.Add("walkway", "sidewalk " + std::to_string(i) + " leaves its slab's top at " + Where(p));
                break;
            }
            if (TerrainHeightAt(world.scenery, p.x, p.z) > p.y) {
                report.Add("walkway", "sidewalk " + std::to_string(i) + " runs under the ground at " + Where(p));
                break;
            }
            // The outline holds only the walls, so a point deep inside a large house is not near
            // it. The loop over the buildings below covers the inside with footprint samples.
            if (outline_index.Distance(p, kBodyClear) < kBodyClear) {
                report.Add("walkway", "sidewalk " + std::to_string(i) + " runs into a building at " + Where(p));
                break;
            }
        }
    }
    for (std::size_t b = 0; b < cities.buildings.size(); ++b) {
        for (const Vector3& p : FootprintSamples(cities.buildings[b])) {
            if (walkway_index.Distance(p, kBodyClear) < kBodyClear) {
                report.Add("walkway", "a sidewalk runs through building " + std::to_string(b) + " at " + Where(p));
                break;
            }
        }
    }
    // Adds the walker's radius to the object's, as the distance is to the walkway's centre line: a
    // lamp needs 0.18 + 0.3 = 0.48 m, a tree of scale 2 needs 0.7 + 0.3 = 1 m.
    auto clear_of = [&](const char* what, const Vector3& p, float radius) {
        if (walkway_index.Distance(p, radius + kBodyClear) < radius + kBodyClear) {
            report.Add("walkway", std::string("a sidewalk runs through the ") + what + " at " + Where(p));
        }
    };
    for (const StreetLight& light : cities.street_lights) {
        clear_of("street light", light.position, 0.18f);
    }
    for (const TrafficLight& light : cities.traffic_lights) {
        for (const SignalHead& head : light.heads) {
            clear_of("signal pole", head.pole, 0.18f);
        }
    }
    for (const GiveWay& give_way : cities.give_ways) {
        clear_of("give-way sign", give_way.sign, 0.1f);
    }
    for (const Tree& tree : world.scenery.trees) {
        // Trees marked extra are passed over here, but CheckClearance still tests them.
        if (!tree.extra) {
            clear_of("tree", tree.position, 0.35f * tree.scale);
        }
    }
}

// Where a road is meant to cross a track: within the deck of a crossing over the line.
constexpr float kLineCrossingReach = 12.0f;

// Measured on the ground plane, without height. With no crossings listed the answer is false, so
// no road point is then excused from the track clearance.
bool OnLineCrossing(const CityDescription& cities, const Vector3& p) {
    return std::any_of(cities.line_crossings.begin(), cities.line_crossings.end(), [&](const LineCrossing& crossing) {
        return std::hypot(p.x - crossing.center.x, p.z - crossing.center.z) < kLineCrossingReach;
    });
}

// Each crossing over the line stands on a track with a road through it, its stop volumes off the track and its
// watched stretch along it; the player meets at least one.
void CheckLineCrossings(const WorldDescription& world, WorldReport& report) {
    const CityDescription& cities = world.cities;
    if (cities.line_crossings.empty()) {
        report.Add("line_crossing", "no road crosses the line the trains run on");
    }
    const TrackIndex tracks(FootprintOf(world.rail));
    TrackFootprint all_roads;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        all_roads.tracks.push_back({ribbon.path});
    }
    const TrackIndex roads(all_roads);
    for (std::size_t c = 0; c < cities.line_crossings.size(); ++c) {
        const LineCrossing& crossing = cities.line_crossings[c];
        const std::string name = "line crossing " + std::to_string(c) + " at " + Where(crossing.center);
        if (tracks.Distance(crossing.center, 2.0f) > 1.0f) {
            report.Add("line_crossing", name + " is not on a track");
        }
        if (roads.Distance(crossing.center, 2.0f) > 1.0f) {
            report.Add("line_crossing", name + " has no road through it");
        }
        for (const BoxVolume* stop : {&crossing.stop0, &crossing.stop1}) {
            if (tracks.Distance(stop->center, kTrackClearanceHalfWidth) < kTrackClearanceHalfWidth) {
                report.Add("line_crossing", name + " has a stop volume on the track");
            }
        }
        // Tests two points at 45 percent of the watched length on either side of its centre: for
        // 40 m that is 18 m each way, just short of the ends. At yaw 0 the stretch runs along +z.
        // A wrong yaw swings both points off the line, which a test of the centre alone would not
        // show.
        const float yaw = crossing.track_yaw_degrees * Mathf::kDeg2Rad;
        const Vector3 along(std::sin(yaw), 0.0f, std::cos(yaw));
        for (float s : {-0.45f, 0.45f}) {
            if (tracks.Distance(crossing.watch.center + along * (crossing.watch.size.z * s), 3.0f) > 2.0f) {
                report.Add("line_crossing", name + " watches off its track");
                break;
            }
        }
    }
}

void CheckClearance(const WorldDescription& world, WorldReport& report) {
    const TrackIndex tracks(FootprintOf(world.rail));
    const CityDescription& cities = world.cities;
    // One index for each distinct width, so that every distance below is compared with the half
    // width belonging to it.
    std::map<float, TrackIndex> roads;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        if (!roads.contains(ribbon.width)) {
            roads.emplace(ribbon.width, TrackIndex(RibbonsOfWidth(cities, ribbon.width)));
        }
    }
    const float clearance = kTrackClearanceHalfWidth;
    for (std::size_t r = 0; r < cities.ribbons.size(); ++r) {
        const RoadRibbon& ribbon = cities.ribbons[r];
        // The distance is between centre lines, so half the road is added: a road 8 m wide needs 4
        // m more than the clearance.
        const float needed = clearance + ribbon.width * 0.5f;
        // Every 2 m along the road, so a track crossing between two of its points is found too.
        bool fault = false;
        // Written as i + 1 < size because size - 1 would wrap round on an empty path. The flag
        // ends both loops, so each road is reported at most once.
        for (std::size_t i = 0; i + 1 < ribbon.path.size() && !fault; ++i) {
            const Vector3 a = ribbon.path[i], b = ribbon.path[i + 1];
            const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / 2.0f)));
            for (int k = 0; k <= steps && !fault; ++k) {
                const Vector3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
                if (tracks.Distance(p, needed) < needed && !OnLineCrossing(cities, p)) {
                    report.Add("road_clearance",
                               "road " + std::to_string(r) + " enters the track clearance at " + Where(p));
                    fault = true;
                }
            }
        }
    }
    for (std::size_t c = 0; c < cities.level_crossings.size(); ++c) {
        for (const Vector3& p : cities.level_crossings[c].scenic_track) {
            // Twice the clearance, since each of the two lines needs its own half width.
            if (tracks.Distance(p, clearance * 2.0f) < clearance * 2.0f) {
                report.Add("road_clearance",
                           "the scenic line of crossing " + std::to_string(c) + " runs into a track at " + Where(p));
                break;
            }
        }
    }
    for (std::size_t b = 0; b < cities.buildings.size(); ++b) {
        const Building& building = cities.buildings[b];
        for (const Vector3& p : FootprintSamples(building)) {
            bool fault = tracks.Distance(p, clearance) < clearance;
            for (const auto& [width, index] : roads) {
                // A house may reach 0.25 m over the road's edge before it counts: on a road 8 m
                // wide a sample 3.8 m from the centre line passes, and one at 3.7 m is a fault.
                fault = fault || index.Distance(p, width * 0.5f) < width * 0.5f - 0.25f;
            }
            if (fault) {
                report.Add("building_clearance", "building " + std::to_string(b) + " at " + Where(building.position) +
                                                     " stands in a track's clearance or on a road");
                break;
            }
        }
    }
    for (std::size_t t = 0; t < world.scenery.trees.size(); ++t) {
        const Tree& tree = world.scenery.trees[t];
        // A tree is tested only at its position, with 1 m added to the track clearance and 0.5 m
        // to the road's half width; its scale plays no part here.
        bool fault = tracks.Distance(tree.position, clearance + 1.0f) < clearance + 1.0f;
        for (const auto& [width, index] : roads) {
            fault = fault || index.Distance(tree.position, width * 0.5f + 0.5f) < width * 0.5f + 0.5f;
        }
        if (fault) {
            report.Add("tree_clearance", "tree " + std::to_string(t) + " at " + Where(tree.position) +
                                             " grows in a track's clearance or on a road");
        }
    }
}

} // namespace

// Step counts are rounded up, so a house of 7 x 4 m gets nu = 4 and nv = 2: 5 x 3 = 15 points,
// from -3.5 to 3.5 along ax and -2 to 2 along az. At least one step each way keeps the divisions
// valid and yields the four corners however small the house. All points lie at the height of the
// building's position.
std::vector<Vector3> FootprintSamples(const Building& b) {
    std::vector<Vector3> samples;
    const float yaw = b.yaw_degrees * Mathf::kDeg2Rad;
    const Vector3 ax(std::cos(yaw), 0.0f, -std::sin(yaw));
    const Vector3 az(std::sin(yaw), 0.0f, std::cos(yaw));
    const int nu = std::max(1, static_cast<int>(std::ceil(b.size.x / 2.0f)));
    const int nv = std::max(1, static_cast<int>(std::ceil(b.size.y / 2.0f)));
    for (int i = 0; i <= nu; ++i) {
        for (int j = 0; j <= nv; ++j) {
            const float u = (static_cast<float>(i) / static_cast<float>(nu) - 0.5f) * b.size.x;
            const float v = (static_cast<float>(j) / static_cast<float>(nv) - 0.5f) * b.size.y;
            samples.push_back(b.position + ax * u + az * v);
        }
    }
    return samples;
}

void ValidateRoads(const WorldDescription& world, WorldReport& report) {
    const CityDescription& cities = world.cities;
    // Ids 0 to 7 must all be present. Cities are found by id and not by their place in the list,
    // so one left out does not shift the others.
    for (int id = 0; id < 8; ++id) {
        const auto city =
            std::find_if(cities.cities.begin(), cities.cities.end(), [&](const City& c) { return c.id == id; });
        if (city == cities.cities.end()) {
            report.Add("cities", "city " + std::to_string(id) + " has no streets (no room beside its station?)");
        } else if (city->blocks_x < 4 || city->blocks_z < 4) {
            report.Add("cities", "city " + std::to_string(id) + " has fewer than 4 x 4 blocks");
        }
    }
    if (cities.highway_from < 0 || cities.highway_to < 0) {
        report.Add("cities", "no highway joins two cities");
    }
    CheckGraph(cities.roads, report);
    CheckSidewalks(cities.sidewalks, report);
    CheckWalkways(world, report);
    CheckClearance(world, report);
    CheckLineCrossings(world, report);
}

} // namespace rh
