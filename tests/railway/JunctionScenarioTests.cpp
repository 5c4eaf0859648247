#include "frontend/FlyPanel.h"
#include "platform/core/Time.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailWorld.h"
#include "platform/ui/Slider.h"
#include "railway/Path_choose.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

namespace rh::test {
namespace {

float TrainZ(const TestLayout& layout) {
    return layout.Train()->transform().Position().z;
}

bool PanelShown(const TestLayout& layout, const char* name) {
    const FlyPanel* panel = layout.Panel(name);
    return panel != nullptr && panel->active;
}

// Forward into "Choose_Way" the game stands still on the branch panel; the player's answer sets both guides and
// the switch, and the train really runs onto that branch. On the left branch it then meets the yard junction,
// which its zones set to the right without asking.
TEST(JunctionScenario, TheBranchChosenOnThePanelIsTheOneTheTrainTakes) {
    for (const SwitchBranch answer : {SwitchBranch::Right, SwitchBranch::Left}) {
        const char* button = answer == SwitchBranch::Right ? "right_way" : "left_way";
        SCOPED_TRACE(button);
        TestScene scene;
        TestLayout layout(scene);
        scene.Step(2);
        layout.PlaceTrain(TestLayout::kJunctionZ - 230.0f);
        scene.Step();
        layout.SetPower(0.5f);

        ASSERT_TRUE(scene.RunUntil([&] { return Time::timeScale() == 0.0f; }, 3000));
        EXPECT_TRUE(PanelShown(layout, "Panel_Choose"));
        EXPECT_FALSE(PanelShown(layout, "Panel_ChooseReverse"));
        EXPECT_EQ(layout.Main().current_chooseway.Get(), layout.MainJunction().zone->GetComponent<Path_choose>());
        const float frozen_at = TrainZ(layout);
        EXPECT_NEAR(frozen_at, TestLayout::kJunctionZ - 70.0f, 20.0f);
        // The close zone passed on the way set the junction to the left and the next one switched the choice
        // zone back on.
        EXPECT_EQ(layout.SwitchState(layout.MainJunction().node), SwitchBranch::Left);
        EXPECT_TRUE(layout.MainJunction().zone->activeSelf());
        scene.Step(30);
        EXPECT_FLOAT_EQ(TrainZ(layout), frozen_at);
        // The close buttons set the junction through the close zone passed last, leaving the game frozen; the
        // branch answered afterwards still wins.
        layout.Press("close_right_way");
        EXPECT_EQ(layout.SwitchState(layout.MainJunction().node), SwitchBranch::Right);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(PanelShown(layout, "Panel_Choose"));

        layout.Press(button);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(PanelShown(layout, "Panel_Choose"));
        const LayoutJunction& junction = layout.MainJunction();
        EXPECT_EQ(junction.right_guide->activeSelf(), answer == SwitchBranch::Right);
        EXPECT_EQ(junction.left_guide->activeSelf(), answer == SwitchBranch::Left);
        EXPECT_EQ(layout.SwitchState(junction.node), answer);

        const TrackSegmentId branch = answer == SwitchBranch::Right ? junction.right_segment : junction.left_segment;
        ASSERT_TRUE(scene.RunUntil([&] { return layout.TrainSegment() == branch; }, 3000));
        if (answer == SwitchBranch::Right) {
            ASSERT_TRUE(scene.RunUntil([&] { return TrainZ(layout) > TestLayout::kJunctionZ + 120.0f; }, 3000));
            EXPECT_NEAR(layout.Train()->transform().Position().x, 15.0f, 0.5f);
            // Backing out over the choice zone asks nothing, and the junction keeps its setting.
            layout.Press("dirchanger");
            layout.SetPower(0.6f);
            bool asked = false;
            ASSERT_TRUE(scene.RunUntil(
                [&] {
                    asked = asked || Time::timeScale() == 0.0f || PanelShown(layout, "Panel_ChooseReverse");
                    return TrainZ(layout) < TestLayout::kJunctionZ - 100.0f;
                },
                6000));
            EXPECT_FALSE(asked);
            EXPECT_EQ(layout.SwitchState(junction.node), SwitchBranch::Right);
            continue;
        }
        const LayoutJunction& yard = layout.YardJunction();
        ASSERT_TRUE(scene.RunUntil([&] { return layout.TrainSegment() == yard.right_segment; }, 3000));
        EXPECT_TRUE(yard.right_guide->activeSelf());
        EXPECT_FALSE(yard.left_guide->activeSelf());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(PanelShown(layout, "Panel_Choose"));
    }
}

// A siding is reached by backing through its junction: driving forward over the reverse zone asks nothing; in
// reverse the reverse panel comes up, and the right branch takes the train onto the siding.
TEST(JunctionScenario, ReverseZoneAsksOnlyInReverseAndLeadsOntoTheSiding) {
    TestScene scene;
    TestLayout layout(scene);
    scene.Step(2);
    constexpr int kStation = 2;
    const float job_point = TestLayout::StationZ(kStation);
    // Forward over the reverse zone nothing happens; the job point just past it stops the train, and the player
    // closes the station panel.
    layout.PlaceTrain(job_point - 110.0f);
    layout.SetPower(0.4f);
    bool asked_forward = false;
    ASSERT_TRUE(scene.RunUntil(
        [&] {
            asked_forward = asked_forward || PanelShown(layout, "Panel_ChooseReverse");
            return PanelShown(layout, "Panel_StationPoint");
        },
        3000));
    EXPECT_FALSE(asked_forward);
    EXPECT_EQ(layout.Main().current_chooseway.Get(), nullptr);
    EXPECT_NEAR(TrainZ(layout), job_point - 13.0f, 2.0f);
    layout.Press("cancel");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    // As if the train had passed another junction's choice zone before: the answer must go to the siding's.
    const LayoutJunction& elsewhere = layout.MainJunction();
    layout.Main().current_chooseway = elsewhere.zone->GetComponent<Path_choose>();
    layout.Press("dirchanger");
    EXPECT_FLOAT_EQ(layout.Train()->direction, -1.0f);
    layout.SetPower(0.4f);
    ASSERT_TRUE(scene.RunUntil([&] { return Time::timeScale() == 0.0f; }, 3000));
    EXPECT_TRUE(PanelShown(layout, "Panel_ChooseReverse"));
    EXPECT_FALSE(PanelShown(layout, "Panel_Choose"));
    const LayoutJunction& siding = layout.Siding(kStation);
    EXPECT_EQ(layout.Main().current_chooseway.Get(), siding.zone->GetComponent<Path_choose>());

    layout.Press("right_way");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(PanelShown(layout, "Panel_ChooseReverse"));
    EXPECT_EQ(layout.SwitchState(siding.node), SwitchBranch::Right);
    EXPECT_FALSE(elsewhere.right_guide->activeSelf());
    EXPECT_FALSE(elsewhere.left_guide->activeSelf());
    ASSERT_TRUE(scene.RunUntil([&] { return layout.TrainSegment() == siding.right_segment; }, 3000));
    ASSERT_TRUE(scene.RunUntil([&] { return TrainZ(layout) < job_point - 170.0f; }, 3000));
    EXPECT_NEAR(layout.Train()->transform().Position().x, TestLayout::kSidingX, 0.5f);
    // Other junctions are left as they were.
    EXPECT_EQ(layout.SwitchState(layout.Siding(kStation + 1).node), SwitchBranch::Left);
}

} // namespace
} // namespace rh::test
