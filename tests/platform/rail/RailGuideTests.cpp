/*
 * Checks which way a switch is set while guides for it are turned on and off. A guide acts through
 * its object's active state: turning on takes the switch, turning off or being destroyed hands it
 * to the latest guide still active, and with none left the last setting stays. The tests change
 * the guide objects and read the result from the track network.
 */
#include "RailTestKit.h"
#include "platform/core/Log.h"
#include "platform/rail/RailGuide.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::GuidedJunction;
using test::MakeGuidedJunction;

TEST(RailGuide, TheLatestActiveGuideHoldsItsSwitch) {
    TestScene scene(1, test::kStep);
    const GuidedJunction j = MakeGuidedJunction();
    // A second zone of the same junction with its own guide for the left branch.
    GameObject& close_left = scene.Create("Close_collider_LeftWay");
    // Turned off before the guide is added, so that the guide does not take the switch from the
    // start.
    close_left.SetActive(false);
    close_left.AddComponent<RailGuide>(j.junction.node, SwitchBranch::Left);
    const TrackNetwork& network = test::Rails().Network();
    struct Step {
        const char* action;
        GameObject* object;
        bool active;
        SwitchBranch expected;
    };
    // Rows build on one another: each starts from the guides the rows above left on, so inserting
    // or moving one can change what later rows expect.
    const Step steps[] = {
        {"right guide on", j.right_way, true, SwitchBranch::Right},
        {"left guide on too: the last activated wins", j.left_way, true, SwitchBranch::Left},
        {"left guide off: the right one takes over", j.left_way, false, SwitchBranch::Right},
        {"right guide off: the switch keeps its setting", j.right_way, false, SwitchBranch::Right},
        {"left guide on", j.left_way, true, SwitchBranch::Left},
        {"right on, then left off (RightWay)", j.right_way, true, SwitchBranch::Right},
        {"", j.left_way, false, SwitchBranch::Right},
        {"left on, then right off (LeftWay)", j.left_way, true, SwitchBranch::Left},
        {"", j.right_way, false, SwitchBranch::Left},
        {"right guide on", j.right_way, true, SwitchBranch::Right},
        {"the other zone's left guide on", &close_left, true, SwitchBranch::Left},
        {"that one off: the latest other (right) takes over", &close_left, false, SwitchBranch::Right},
    };
    for (const Step& step : steps) {
        step.object->SetActive(step.active);
        // Read with no scene step in between: the guide must act within SetActive() itself.
        EXPECT_EQ(network.SwitchState(j.junction.node), step.expected) << step.action;
    }
}

TEST(RailGuide, DestroyedActiveGuideHandsTheSwitchBack) {
    TestScene scene(1, test::kStep);
    const GuidedJunction j = MakeGuidedJunction();
    j.left_way->SetActive(true);
    j.right_way->SetActive(true);
    Destroy(j.right_way);
    scene.Step();
    EXPECT_EQ(test::Rails().Network().SwitchState(j.junction.node), SwitchBranch::Left);
}

TEST(RailGuide, GuideNamingNoSwitchIsLoggedAndHoldsNothing) {
    TestScene scene(1, test::kStep);
    const test::Junction junction = test::BuildJunction(test::Rails().Network());
    // Capture must start first, as the message comes while the guide is being added.
    LogCapture log;
    GameObject& stray = scene.Create("stray guide");
    const RailGuide& guide = stray.AddComponent<RailGuide>(junction.node + 7, SwitchBranch::Right);
    EXPECT_TRUE(log.Contains("names no switch"));
    EXPECT_EQ(guide.HeldSwitch(), kNoTrackNode);
    EXPECT_EQ(test::Rails().Network().SwitchState(junction.node), SwitchBranch::Left);
}

} // namespace
} // namespace rh
