/*
 * Compares a road network's data with the scene objects built from it. The fixture loads a scene
 * whose callback turns the road data into waypoints and keeps the handles the builder returns. Two
 * tests then walk data and handles side by side, with the node index as the shared key for
 * successors, road groups and spawn lists. The last test uses no road data: it runs a single
 * waypoint through a table of flag combinations to pin down which zone comes out.
 */
#include "content/scene/RoadSceneBuilder.h"
#include "content/world/CityTestRail.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "support/TestScene.h"
#include "traffic/Waypoint.h"
#include "traffic/Waypoints.h"

#include <gtest/gtest.h>

#include <set>

namespace rh {
namespace {

class RoadScene : public ::testing::Test {
protected:
    // The load callback fills made_, so the root is checked only after the load and one step. A
    // fatal failure here makes GoogleTest skip the test body, which would otherwise dereference a
    // null root.
    void SetUp() override {
        SceneManager::Register("RoadTest", [this](Scene& scene, const std::shared_ptr<const void>&) {
            made_ = BuildRoadNetwork(scene, Roads());
        });
        SceneManager::LoadScene("RoadTest");
        test_.Step(1);
        ASSERT_NE(made_.root, nullptr);
    }
    // The builder and the tests both read the network through here, so the expected values come
    // from the very data that was built.
    static const RoadNetwork& Roads() { return city_test::ArcWorld().cities.roads; }

    TestScene test_;
    RoadSceneObjects made_;
};

// Every node of the world's graph becomes one Waypoint where the data puts it, with its flags and its successors
// in their order (the first is the node's direction).
TEST_F(RoadScene, EveryNodeIsAWaypointWithItsFlagsAndSuccessors) {
    const RoadNetwork& roads = Roads();
    ASSERT_EQ(made_.nodes.size(), roads.nodes.size());
    // Two indices sharing one waypoint could pass the field checks if their data were equal; the
    // set's size exposes that.
    std::set<const Waypoint*> distinct;
    int branching = 0;
    int flagged[3] = {0, 0, 0};
    for (std::size_t i = 0; i < roads.nodes.size(); ++i) {
        const RoadNode& data = roads.nodes[i];
        const Waypoint* node = made_.nodes[i];
        ASSERT_NE(node, nullptr) << i;
        distinct.insert(node);
        EXPECT_LT(glm::length(node->Position() - data.position), 1e-3f) << i;
        EXPECT_EQ(node->is_intersection, data.is_intersection) << i;
        EXPECT_EQ(node->low_speed_start, data.low_speed_start) << i;
        EXPECT_EQ(node->normal_speed_start, data.normal_speed_start) << i;
        EXPECT_EQ(node->highway_start, data.highway_start) << i;
        // The sizes must match before the loop below indexes waypoints_next by the data's count.
        ASSERT_EQ(node->waypoints_next.size(), data.next.size()) << i;
        for (std::size_t k = 0; k < data.next.size(); ++k) {
            // Successors are stored in the data as node indices: an entry of 7 must have become a
            // reference to made_.nodes[7].
            EXPECT_EQ(node->waypoints_next[k].Get(), made_.nodes[static_cast<std::size_t>(data.next[k])]) << i;
        }
        branching += data.next.size() > 1 ? 1 : 0;
        flagged[0] += data.normal_speed_start ? 1 : 0;
        flagged[1] += data.low_speed_start ? 1 : 0;
        flagged[2] += data.highway_start ? 1 : 0;
    }
    EXPECT_EQ(distinct.size(), roads.nodes.size());
    // The fixture world must exercise what is copied: junctions, and starts of every zone.
    EXPECT_GT(branching, 0);
    EXPECT_GT(flagged[0], 0);
    EXPECT_GT(flagged[2], 0);
}

TEST_F(RoadScene, EachRoadGroupsItsNodesAndTheSpawnListsKeepTheirOrder) {
    const RoadNetwork& roads = Roads();
    for (const RoadGroup& road : roads.roads) {
        Transform* group = made_.root->transform().Find(road.name);
        ASSERT_NE(group, nullptr) << road.name;
        const auto* grouping = group->gameObject().GetComponent<Waypoints>();
        ASSERT_NE(grouping, nullptr) << road.name;
        EXPECT_EQ(grouping->Highway, road.highway);
        EXPECT_EQ(grouping->AllowTrucks, road.allow_trucks);
        EXPECT_EQ(grouping->max_cars, road.max_cars);
        EXPECT_EQ(grouping->closed, road.closed);
        // An equal count rules out extra children and keeps GetChild in range below.
        ASSERT_EQ(group->ChildCount(), road.nodes.size()) << road.name;
        for (std::size_t k = 0; k < road.nodes.size(); ++k) {
            EXPECT_EQ(group->GetChild(k)->gameObject().GetComponent<Waypoint>(),
                      made_.nodes[static_cast<std::size_t>(road.nodes[k])]);
        }
    }
    const std::pair<const std::vector<int>*, const std::vector<Waypoint*>*> lists[] = {
        {&roads.car_spawns, &made_.car_spawns}, {&roads.bike_spawns, &made_.bike_spawns}};
    for (const auto& [indices, nodes] : lists) {
        // An empty list would let the loop below pass without comparing anything.
        ASSERT_FALSE(indices->empty());
        ASSERT_EQ(nodes->size(), indices->size());
        for (std::size_t k = 0; k < indices->size(); ++k) {
            EXPECT_EQ((*nodes)[k], made_.nodes[static_cast<std::size_t>((*indices)[k])]);
        }
    }
}

TEST(WaypointZone, TheFirstFlagInOrderDecidesAndNoFlagKeepsTheZone) {
    struct Row {
        const char* name;
        bool normal, low, highway;
        int from, expected;
    } rows[] = {
        {"none keeps highway", false, false, false, Waypoint::kHighway, Waypoint::kHighway},
        {"none keeps low", false, false, false, Waypoint::kLowSpeed, Waypoint::kLowSpeed},
        {"normal", true, false, false, Waypoint::kHighway, Waypoint::kNormal},
        {"low", false, true, false, Waypoint::kNormal, Waypoint::kLowSpeed},
        {"highway", false, false, true, Waypoint::kNormal, Waypoint::kHighway},
        {"low and highway give low", false, true, true, Waypoint::kNormal, Waypoint::kLowSpeed},
        {"normal and low give normal", true, true, false, Waypoint::kLowSpeed, Waypoint::kNormal},
    };
    TestScene test;
    // One node serves all rows, so each row writes all three flags; a flag left from the row
    // before would change the result.
    auto& node = test.Create("node").AddComponent<Waypoint>();
    for (const Row& row : rows) {
        node.normal_speed_start = row.normal;
        node.low_speed_start = row.low;
        node.highway_start = row.highway;
        // With low and highway both set the answer is low, and with normal and low it is normal,
        // so the order of precedence is normal, low, highway.
        EXPECT_EQ(node.ZoneAfter(row.from), row.expected) << row.name;
    }
}

} // namespace
} // namespace rh
