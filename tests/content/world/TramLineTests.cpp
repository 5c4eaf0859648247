/*
 * Checks the tram line the generators lay and the validator that judges it. The first test reads
 * two finished worlds and expects no finding; the second copies the arc world, damages it in one
 * way per case and expects a finding under "tram". The finished worlds are shared and const, so
 * damage is only ever done to a copy.
 */
#include "content/world/CityTestRail.h"
#include "content/world/WorldLoader.h"
#include "content/world/WorldValidator.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace rh {
namespace {

// On both the game's world and the test railway's, the first city has one tram line that passes its checks, with
// two stops and a signal of two heads; the block it runs in has no building left on it.
TEST(TramLine, TheGeneratedLineIsClosedOnItsOwnStripWithStopsAndSignals) {
    const std::shared_ptr<const WorldDescription> game = SharedWorld();
    ASSERT_NE(game, nullptr);
    for (const WorldDescription* world : {game.get(), &city_test::ArcWorld()}) {
        WorldReport report;
        ValidateTram(*world, report);
        for (const WorldFinding& finding : report.findings) {
            ADD_FAILURE() << finding.check << ": " << finding.message;
        }
        ASSERT_EQ(world->cities.tram_lines.size(), 1u);
        const TramLine& line = world->cities.tram_lines.front();
        EXPECT_EQ(line.city_id, 0);
        EXPECT_EQ(line.stops.size(), 2u);
        EXPECT_EQ(line.signal.heads.size(), 2u);
        Vector3 middle(0.0f);
        for (const Vector3& p : line.waypoints) {
            // Dividing each point before adding gives the mean of the waypoints, the reference
            // point for the building check below.
            middle += p / static_cast<float>(line.waypoints.size());
        }
        for (const Building& building : world->cities.buildings) {
            // Measured in the ground plane to the building's position, so a difference in height
            // cannot make a building pass.
            const float d = std::hypot(building.position.x - middle.x, building.position.z - middle.z);
            EXPECT_GT(d, 25.0f) << "a building stands inside the tram's block";
        }
    }
}

TEST(TramLine, TheChecksCatchABrokenLine) {
    struct Case {
        const char* name;
        std::function<void(TramLine&, WorldDescription&)> spoil;
    };
    const std::vector<Case> cases = {
        {"open loop", [](TramLine& line, WorldDescription&) { line.waypoints.resize(line.waypoints.size() - 3); }},
        {"waypoints too far apart",
         [](TramLine& line, WorldDescription&) {
             // Removes waypoints 3, 4 and 5, so waypoint 2 is followed directly by the old
             // waypoint 6.
             line.waypoints.erase(line.waypoints.begin() + 3, line.waypoints.begin() + 6);
         }},
        {"through a building",
         [](TramLine& line, WorldDescription& w) {
             Building house;
             house.position = line.waypoints[7];
             house.size = Vector2(6.0f);
             w.cities.buildings.push_back(house);
         }},
        {"over a road",
         [](TramLine& line, WorldDescription& w) {
             w.cities.ribbons.push_back({{line.waypoints[2], line.waypoints[4]}, 8.0f});
         }},
        {"a stop off the loop", [](TramLine& line, WorldDescription&) { line.stops[0].volume.center.x += 12.0f; }},
        {"one signal head", [](TramLine& line, WorldDescription&) { line.signal.heads.pop_back(); }},
        {"no line", [](TramLine&, WorldDescription& w) { w.cities.tram_lines.clear(); }},
    };
    for (const Case& c : cases) {
        WorldDescription spoiled = city_test::ArcWorld();
        ASSERT_FALSE(spoiled.cities.tram_lines.empty());
        // A copy, not a reference: the "no line" case clears the vector, which would leave a
        // reference dangling. Changes to it reach the world only through the write-back below.
        TramLine line = spoiled.cities.tram_lines.front();
        c.spoil(line, spoiled);
        // Calling front() on the emptied vector would be undefined, and "no line" has to stay
        // without one.
        if (!spoiled.cities.tram_lines.empty()) {
            spoiled.cities.tram_lines.front() = line;
        }
        WorldReport report;
        ValidateTram(spoiled, report);
        EXPECT_GT(report.Count("tram"), 0) << c.name;
    }
}

} // namespace
} // namespace rh
