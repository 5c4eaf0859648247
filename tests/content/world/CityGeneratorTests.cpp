/*
 * Tests the city data, the road network generated from it and the checks that guard both. The data
 * tests parse the embedded JSON and spoiled copies of it. The world tests measure a generated
 * world directly (city placement, road connectivity, stop volumes, crossings) or pass it to the
 * road validator and turn its findings into failures. The last tests regenerate the cities to
 * compare bytes, then damage copies of the world to show that the validator notices. The fixture's
 * world is shared and const, so a test that needs changes copies it first.
 */
#include "content/data/EmbeddedData.h"
#include "content/world/CityGenerator.h"
#include "content/world/CityTestRail.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldLoader.h"
#include "content/world/WorldValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace rh {
namespace {

// Gives the tests read access to one world through const references. A test that has to damage the
// world takes a WorldDescription by value, as the last test does.
class CityWorld : public ::testing::Test {
protected:
    static const WorldDescription& World() { return city_test::ArcWorld(); }
    static const RoadNetwork& Roads() { return World().cities.roads; }
};

// Distance on the ground plane; height is ignored, so (0, 5, 0) and (3, 9, 4) are 5 apart. Points
// on a slope or a platform can then be compared by plan position alone.
float Horizontal(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(CityData, TheBuiltInFileNamesTheEightCities) {
    const CityDataResult data = LoadCityData();
    ASSERT_TRUE(data.ok()) << data.error;
    const std::map<int, std::string> names = {{0, "西雅图"}, {1, "盐湖"}, {2, "俾斯麦"}, {3, "芝加哥"},
                                              {4, "迈阿密"}, {5, "纽约"}, {6, "奥斯丁"}, {7, "洛杉机"}};
    // The names are looked up by id, not by position in the file. An id outside 0 to 7 makes
    // names.at throw, which also fails the test.
    for (const CityData::CityEntry& city : data.data.cities) {
        EXPECT_EQ(city.name, names.at(city.id));
        EXPECT_GE(city.blocks_x, 4);
        EXPECT_GE(city.blocks_z, 4);
    }
}

// Each case edits the valid text in one place and parses the result under the file's own name. The
// error must start with that name, contain the expected fragment and stay on one line.
TEST(CityData, AMalformedFileGivesOneMessageNamingFileAndFault) {
    const CityDataResult good = LoadCityData();
    ASSERT_TRUE(good.ok());
    struct Case {
        const char* name;
        std::function<std::string(std::string)> spoil;
        const char* expected;
    };
    // Changes the first occurrence only. When the text to find is absent the input comes back
    // unchanged, which the ASSERT_NE in the loop below reports, so a case can't pass without
    // having spoiled anything.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The lambdas hold replace by reference, so it must outlive this list. Changing id 7 to 6
    // leaves a duplicate 6 and no 7, while the wrong-type case expects the message to locate the
    // entry by its zero-based place in the array.
    const std::vector<Case> cases = {
        {"not json", [](std::string) { return std::string("{ nope"); }, "parse"},
        {"too few blocks", [&](std::string t) { return replace(t, "\"blocks\": [5, 4]", "\"blocks\": [3, 4]"); },
         "4 x 4"},
        {"unknown style", [&](std::string t) { return replace(t, "\"style\": \"brick\"", "\"style\": \"glass\""); },
         "glass"},
        {"city missing", [&](std::string t) { return replace(t, "\"id\": 7", "\"id\": 6"); }, "eight cities"},
        {"id of the wrong type", [&](std::string t) { return replace(t, "\"id\": 7", "\"id\": \"seven\""); },
         "cities[7].id: expected a whole number"},
        {"highway to itself", [&](std::string t) { return replace(t, "\"highway\": [3, 4]", "\"highway\": [3, 3]"); },
         "highway"}};
    const std::string text(*EmbeddedData("world/cities.json"));
    for (const Case& c : cases) {
        const std::string spoiled = c.spoil(text);
        ASSERT_NE(spoiled, text) << c.name << ": the fixture no longer matches the data file";
        const CityDataResult result = ParseCityData(spoiled, "world/cities.json");
        EXPECT_FALSE(result.ok()) << c.name;
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with test.
        EXPECT_EQ(result.error.rfind("world/cities.json: ", 0), 0u) << c.name << ": " << result.error;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.name << ": " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.name;
    }
}

TEST_F(CityWorld, TheRoadChecksPassOnTheGeneratedWorld) {
    WorldReport report;
    ValidateRoads(World(), report);
    // Reports each finding as its own failure, so one run shows the whole list with check names
    // instead of stopping at the first.
    for (const WorldFinding& finding : report.findings) {
        ADD_FAILURE() << finding.check << ": " << finding.message;
    }
    EXPECT_EQ(World().cities.cities.size(), 8u);
}

// Runs the same checks on the world from SharedWorld, which is obtained separately from the
// fixture's, so a pass on one says nothing about the other.
TEST(CityGenerator, TheGameWorldPassesTheRoadChecks) {
    const std::shared_ptr<const WorldDescription> world = SharedWorld();
    ASSERT_NE(world, nullptr);
    WorldReport report;
    ValidateRoads(*world, report);
    for (const WorldFinding& finding : report.findings) {
        ADD_FAILURE() << finding.check << ": " << finding.message;
    }
}

TEST_F(CityWorld, EachCityStandsBesideItsOwnStation) {
    for (const City& city : World().cities.cities) {
        // The city's id doubles as the index into the rail stations, so the two lists must keep
        // the same order.
        const RailStation& station = World().rail.stations[static_cast<std::size_t>(city.id)];
        const Vector2 extent = city.Extent();
        // The origin is a corner of the grid, so the centre lies half the extent along both axes.
        // Extent is a Vector2: its y goes with axis_z.
        const Vector3 centre = city.origin + city.axis_x * (extent.x * 0.5f) + city.axis_z * (extent.y * 0.5f);
        // The grid's near edge runs along the station track, its middle level with the platform.
        EXPECT_LT(Horizontal(centre, station.platform.position), extent.y * 0.5f + 400.0f) << "city " << city.id;
        // For unit vectors an absolute dot product of 1 means parallel. The sign is dropped
        // because the grid may run with the station's forward direction or against it.
        EXPECT_NEAR(std::abs(glm::dot(city.axis_x, station.forward)), 1.0f, 1e-3f) << "city " << city.id;
    }
}

// Kosaraju: every road system is strongly connected, so a car never gets stuck, and the highway joins two.
TEST_F(CityWorld, EveryStreetCanBeDrivenFromEveryOtherOfItsCity) {
    const RoadNetwork& roads = Roads();
    const int count = static_cast<int>(roads.nodes.size());
    // The same graph with its edges turned round: back[n] lists the nodes that lead to n. The
    // second pass walks this one.
    std::vector<std::vector<int>> back(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        for (int next : roads.nodes[static_cast<std::size_t>(i)].next) {
            back[static_cast<std::size_t>(next)].push_back(i);
        }
    }
    // Nodes in the order in which the first pass finishes them, that is, after everything
    // reachable through their successors has been handled.
    std::vector<int> order;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (int start = 0; start < count; ++start) {
        if (seen[static_cast<std::size_t>(start)]) {
            continue;
        }
        // Depth-first search with its own stack of (node, index of the next edge to try), so a
        // long chain of road nodes can't exhaust the call stack.
        std::vector<std::pair<int, std::size_t>> stack{{start, 0}};
        seen[static_cast<std::size_t>(start)] = true;
        while (!stack.empty()) {
            auto& [node, edge] = stack.back();
            const std::vector<int>& next = roads.nodes[static_cast<std::size_t>(node)].next;
            if (edge < next.size()) {
                // The edge index must advance before emplace_back below: growing the vector may
                // move its elements and leave node and edge dangling. The reference next stays
                // valid because it points into the road network, not the stack.
                const int to = next[edge++];
                if (!seen[static_cast<std::size_t>(to)]) {
                    seen[static_cast<std::size_t>(to)] = true;
                    stack.emplace_back(to, 0);
                }
            } else {
                order.push_back(node);
                stack.pop_back();
            }
        }
    }
    std::vector<int> component(static_cast<std::size_t>(count), -1);
    int components = 0;
    // Taking the latest finished node first and following edges backwards keeps a fill inside one
    // strongly connected group. With a single edge A to B, the finishing order is B, A; the fill
    // from A finds no predecessor, and the fill from B finds A already assigned, giving two
    // components.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (component[static_cast<std::size_t>(*it)] >= 0) {
            continue;
        }
        std::vector<int> stack{*it};
        component[static_cast<std::size_t>(*it)] = components;
        while (!stack.empty()) {
            const int node = stack.back();
            stack.pop_back();
            for (int from : back[static_cast<std::size_t>(node)]) {
                if (component[static_cast<std::size_t>(from)] < 0) {
                    component[static_cast<std::size_t>(from)] = components;
                    stack.push_back(from);
                }
            }
        }
        ++components;
    }
    // The count below assumes a highway exists, so its absence is reported here first.
    ASSERT_GE(World().cities.highway_from, 0);
    // Eight cities less one merge gives 7. A node that can't be left or can't be reached forms a
    // component of its own and raises the count, and a highway drivable in one direction only
    // would leave 8.
    EXPECT_EQ(components, 7) << "eight cities, two of them joined by the highway";
}

TEST_F(CityWorld, LeavingTheHighwayIntoACityEndsTheHighwayZone) {
    const RoadNetwork& roads = Roads();
    int ends = 0;
    for (const RoadGroup& road : roads.roads) {
        if (!road.highway) {
            continue;
        }
        EXPECT_TRUE(roads.nodes[static_cast<std::size_t>(road.nodes.front())].highway_start) << road.name;
        // Two steps past the highway's last node: first the turning nodes inside the junction,
        // then the first node of the street each turn leads to. That street node has to carry one
        // of the two slower speed flags.
        for (int turn : roads.nodes[static_cast<std::size_t>(road.nodes.back())].next) {
            const RoadNode& junction = roads.nodes[static_cast<std::size_t>(turn)];
            EXPECT_TRUE(junction.is_intersection);
            for (int street : junction.next) {
                const RoadNode& first = roads.nodes[static_cast<std::size_t>(street)];
                EXPECT_TRUE(first.normal_speed_start || first.low_speed_start) << road.name;
                ++ends;
            }
        }
    }
    // Without this the test would pass with no highway, or with one whose end leads nowhere.
    EXPECT_GT(ends, 0);
}

// The heads' and the give-way's volumes sit on the lane that arrives at the junction, facing its traffic.
TEST_F(CityWorld, StopVolumesLieOnTheLanesArrivingAtTheirJunction) {
    const RoadNetwork& roads = Roads();
    // Finds a node that ends a lane (not in a junction itself, but its first successor is) within
    // 3 m of the volume, then compares the lane's direction with the volume's yaw. The first such
    // lane found decides the result; no match gives false.
    auto on_arriving_lane = [&](const BoxVolume& volume) {
        for (const RoadNode& node : roads.nodes) {
            if (node.is_intersection || node.next.empty() ||
                !roads.nodes[static_cast<std::size_t>(node.next.front())].is_intersection) {
                continue;
            }
            if (Horizontal(node.position, volume.center) > 3.0f) {
                continue;
            }
            // The lane's direction: from its previous node to this one, i.e. the node before in its road.
            for (const RoadGroup& road : roads.roads) {
                // Comparing addresses identifies the node, as both sides refer to elements of
                // roads.nodes. The road needs two nodes, or there would be no previous node to
                // take a direction from.
                if (road.nodes.size() < 2 || &roads.nodes[static_cast<std::size_t>(road.nodes.back())] != &node) {
                    continue;
                }
                const Vector3 travel =
                    node.position - roads.nodes[static_cast<std::size_t>(road.nodes[road.nodes.size() - 2])].position;
                // Yaw is measured from +Z towards +X, in degrees: travel along +X gives 90.
                const float yaw = std::atan2(travel.x, travel.z) * 57.2957795f;
                // Wraps the difference into -180 to 180. Yaws of 179 and -179 differ by 358 before
                // wrapping and by -2 after, which passes the 5 degree limit.
                const float difference = std::remainder(yaw - volume.yaw_degrees, 360.0f);
                return std::abs(difference) < 5.0f;
            }
        }
        return false;
    };
    int volumes = 0;
    for (const TrafficLight& light : World().cities.traffic_lights) {
        EXPECT_GE(light.heads.size(), 3u);
        for (const SignalHead& head : light.heads) {
            EXPECT_TRUE(on_arriving_lane(head.volume))
                << "signal head at " << head.volume.center.x << ", " << head.volume.center.z;
            ++volumes;
        }
    }
    for (const GiveWay& give_way : World().cities.give_ways) {
        EXPECT_TRUE(on_arriving_lane(give_way.minor_volume));
        ++volumes;
    }
    EXPECT_GT(World().cities.traffic_lights.size(), 4u);
    EXPECT_GT(World().cities.give_ways.size(), 4u);
    EXPECT_GT(volumes, 0);
}

TEST_F(CityWorld, TheLevelCrossingClosesBothApproachesAndOpensBehindItsTrain) {
    ASSERT_EQ(World().cities.level_crossings.size(), 1u);
    const LevelCrossing& crossing = World().cities.level_crossings.front();
    const Vector3 line = glm::normalize(crossing.train_target - crossing.train_start);
    // Horizontal and at right angles to the line: a line along +Z gives +X.
    const Vector3 across(line.z, 0.0f, -line.x);
    // Signed distance from the line through the crossing's centre. Points on opposite sides have
    // opposite signs, so a negative product of two such values proves that they lie on either
    // side.
    auto side = [&](const Vector3& p) { return glm::dot(p - crossing.center, across); };
    auto off_line = [&](const Vector3& p) { return std::abs(side(p)); };
    // One stop volume on each road approach, both clear of the rails.
    EXPECT_LT(side(crossing.stop0.center) * side(crossing.stop1.center), 0.0f);
    EXPECT_GT(off_line(crossing.stop0.center), 4.0f);
    EXPECT_GT(off_line(crossing.stop1.center), 4.0f);
    // The start and the end of the run lie on the line on either side of the road; the release volume is on the
    // run, beyond the road by more than the train's length and at least 4 m deep.
    EXPECT_LT(off_line(crossing.train_start), 0.5f);
    EXPECT_LT(off_line(crossing.train_target), 0.5f);
    // Distances along the run are negative before the road and positive beyond it, so the train
    // starts more than 100 m short of the crossing.
    EXPECT_LT(glm::dot(crossing.train_start - crossing.center, line), -100.0f);
    EXPECT_LT(off_line(crossing.trigger.center), 0.5f);
    EXPECT_GT(glm::dot(crossing.trigger.center - crossing.center, line), 60.0f);
    // The release volume has to come before the target, or the train would finish its run without
    // reaching it.
    EXPECT_LT(glm::dot(crossing.trigger.center - crossing.center, line),
              glm::dot(crossing.train_target - crossing.center, line));
    EXPECT_GE(crossing.trigger.size.z, 4.0f);
    EXPECT_EQ(crossing.barriers.size(), 2u);
    // The passage also starts when a train arrives at the city's station, seen from its platform.
    const int city = LoadCityData().data.level_crossing_city;
    const RailStation& station = World().rail.stations[static_cast<std::size_t>(city)];
    EXPECT_LT(Horizontal(crossing.station_start_volume.center, station.platform.position), 1.0f);
    EXPECT_GE(crossing.station_start_volume.size.z, 40.0f);
}

// Roads over the line the trains run on, in both worlds: square over a single track, a stop volume on each
// approach outside the track's clearance, a boom on each side, and the watched stretch on the track reaching far
// enough each way for a fast train to be seen seconds ahead.
TEST_F(CityWorld, RoadsCrossTheMainLineWithAStopOnEachApproach) {
    for (const WorldDescription* world : {&World(), SharedWorld().get()}) {
        ASSERT_NE(world, nullptr);
        EXPECT_FALSE(world->cities.line_crossings.empty());
        for (const LineCrossing& crossing : world->cities.line_crossings) {
            // Turns the yaw back into a direction with the same convention as above: 0 gives +Z
            // and 90 gives +X.
            const float yaw = crossing.track_yaw_degrees * Mathf::kDeg2Rad;
            const Vector3 line(std::sin(yaw), 0.0f, std::cos(yaw));
            const Vector3 across(line.z, 0.0f, -line.x);
            auto side = [&](const Vector3& p) { return glm::dot(p - crossing.center, across); };
            EXPECT_LT(side(crossing.stop0.center) * side(crossing.stop1.center), 0.0f);
            EXPECT_GT(std::abs(side(crossing.stop0.center)), kTrackClearanceHalfWidth);
            EXPECT_GT(std::abs(side(crossing.stop1.center)), kTrackClearanceHalfWidth);
            EXPECT_LT(std::abs(side(crossing.watch.center)), 0.5f);
            // The box's z side runs along the track because its yaw is compared with the track's
            // on the next line; 200 m then reaches 100 m each way from the box's centre.
            EXPECT_GE(crossing.watch.size.z, 200.0f);
            EXPECT_NEAR(crossing.watch.yaw_degrees, crossing.track_yaw_degrees, 0.01f);
            EXPECT_EQ(crossing.barriers.size(), 2u);
            // The road runs over the rails: its deck lies at their height where it crosses.
            const auto over =
                std::find_if(world->cities.ribbons.begin(), world->cities.ribbons.end(), [&](const RoadRibbon& ribbon) {
                    return std::any_of(ribbon.path.begin(), ribbon.path.end(),
                                       [&](const Vector3& p) { return Horizontal(p, crossing.center) < 8.0f; });
                });
            ASSERT_NE(over, world->cities.ribbons.end());
            for (const Vector3& p : over->path) {
                // The height is compared only at path points near the crossing, since the road may
                // rise or fall elsewhere.
                if (Horizontal(p, crossing.center) < 8.0f) {
                    EXPECT_NEAR(p.y, crossing.rail_top, 0.1f);
                }
            }
        }
    }
}

TEST_F(CityWorld, TheSameRailwayGivesTheSameBytesAndThePinnedHash) {
    const CityDataResult data = LoadCityData();
    // Both stages run again from the same railway, and the scenery is built on the regenerated
    // cities, so a difference in either stage shows in the text.
    const CityDescription again = GenerateCities(World().rail, data.data);
    const std::string text = SerializeCities(again) + SerializeScenery(GenerateScenery(World().rail, again, data.data));
    // Equal bytes show that two generations agree within one run; the pinned hash below also
    // catches output that is repeatable but has changed. On a mismatch the new hash is printed in
    // hex.
    EXPECT_EQ(text, SerializeCities(World().cities) + SerializeScenery(World().scenery));
    // Moves with cities.json or the generators on purpose; anything else moving it is a fault.
    EXPECT_EQ(Fnv1a64(text), 0x2ba14d4f2ab4f40eull) << std::hex << Fnv1a64(text);
}

// Each case damages a fresh copy in one way and names the check that must report it. No other
// check may report anything, so the damage has to be narrow enough not to trip a second one.
TEST_F(CityWorld, TheRoadChecksCatchBrokenRoads) {
    struct Case {
        const char* name;
        std::function<void(WorldDescription&)> spoil;
        const char* check;
    };
    const std::vector<Case> cases = {
        {"a node without successor",
         [](WorldDescription& w) {
             auto& nodes = w.cities.roads.nodes;
             std::find_if(nodes.begin(), nodes.end(), [](const RoadNode& n) {
                 return n.is_intersection;
             })->next.clear();
         },
         "road_successor"},
        {"a dead end in the car spawn list",
         [](WorldDescription& w) {
             // The node has no successor but is marked as an intended dead end, so the fault
             // expected here is its place in the spawn list, not the missing successor.
             RoadNode end;
             end.dead_end_by_intent = true;
             w.cities.roads.nodes.push_back(end);
             // The index of the node just appended, so the push above has to come first.
             w.cities.roads.car_spawns.push_back(static_cast<int>(w.cities.roads.nodes.size()) - 1);
         },
         "road_spawn"},
        {"a loose sidewalk",
         [](WorldDescription& w) {
             // Shortened along its own line, so it stays on its slab and only its end comes loose.
             SidewalkSegment& s = w.cities.sidewalks[5];
             // Moves end b 4 m towards a: with a at 0 and b at 50, b ends at 46.
             s.b += glm::normalize(s.a - s.b) * 4.0f;
         },
         "sidewalk"},
        {"a building on the track",
         [](WorldDescription& w) { w.cities.buildings[0].position = w.rail.tracks[0].points[40]; },
         "building_clearance"},
        {"a tree on a street",
         [](WorldDescription& w) {
             Tree tree;
             tree.position = w.cities.ribbons[2].path.front();
             w.scenery.trees.push_back(tree);
         },
         "tree_clearance"},
        {"a road across the track between its points",
         [](WorldDescription& w) {
             const Vector3 p = w.rail.tracks[0].points[900];
             const Vector3 along = glm::normalize(w.rail.tracks[0].points[901] - p);
             const Vector3 across(along.z, 0.0f, -along.x);
             // The ribbon has just two points, each 30 m from the track on opposite sides. A check
             // that looked only at distances from path points would miss it, so the stretch
             // between them must be tested.
             w.cities.ribbons.push_back({{p - across * 30.0f, p + across * 30.0f}, 8.0f});
         },
         "road_clearance"},
        {"a sidewalk sunk to the road's level",
         [](WorldDescription& w) {
             // Both ends drop by the same kerb height, which keeps the slope and changes only the
             // level.
             w.cities.sidewalks[7].a.y -= kSidewalkKerbHeight;
             w.cities.sidewalks[7].b.y -= kSidewalkKerbHeight;
         },
         "walkway"},
        {"a street light on a sidewalk",
         [](WorldDescription& w) {
             const SidewalkSegment& s = w.cities.sidewalks[11];
             w.cities.street_lights.push_back({(s.a + s.b) * 0.5f, 0.0f});
         },
         "walkway"},
        {"a building over a sidewalk",
         [](WorldDescription& w) {
             const SidewalkSegment& s = w.cities.sidewalks[3];
             w.cities.buildings[1].position = (s.a + s.b) * 0.5f;
             // The small footprint keeps the building on the sidewalk's midpoint without reaching
             // into things that other checks watch.
             w.cities.buildings[1].size = Vector2(2.5f);
         },
         "walkway"},
        {"a line crossing watching beside its track",
         [](WorldDescription& w) { w.cities.line_crossings.front().watch.center.x += 20.0f; }, "line_crossing"},
        {"no road over the line",
         [](WorldDescription& w) {
             // The ribbons must go before the crossings are cleared, because the crossings'
             // centres decide which ribbons to remove: those with a path point within 30 m.
             for (const LineCrossing& crossing : w.cities.line_crossings) {
                 // The roads' own crossing points would be faults then; keep only the missing crossing.
                 std::erase_if(w.cities.ribbons, [&](const RoadRibbon& ribbon) {
                     return std::any_of(ribbon.path.begin(), ribbon.path.end(),
                                        [&](const Vector3& p) { return Horizontal(p, crossing.center) < 30.0f; });
                 });
             }
             w.cities.line_crossings.clear();
         },
         "line_crossing"}};
    for (const Case& c : cases) {
        WorldDescription spoiled = World();
        c.spoil(spoiled);
        WorldReport report;
        ValidateRoads(spoiled, report);
        EXPECT_GT(report.Count(c.check), 0) << c.name;
        // The total equals the count for the expected check only when no other check has reported
        // anything.
        EXPECT_EQ(report.findings.size(), static_cast<std::size_t>(report.Count(c.check))) << c.name;
    }
}

} // namespace
} // namespace rh
