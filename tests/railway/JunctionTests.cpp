/*
 * Tries the junction zone components on three bare track segments, with no train and no session.
 * MakeSwitch lays the rails and puts a RailGuide for each branch on an inactive object. A test
 * hands those objects to a zone component, calls its methods directly, then reads the result from
 * the guides' active flags and from the switch in the RailWorld network. The component gets the
 * guide objects but not the track node, so the switch moves through the guide that is turned on.
 */
#include "platform/core/Engine.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailWorld.h"
#include "railway/MacazMarfa.h"
#include "railway/Path_choose.h"
#include "railway/Path_close.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

// A bare switch with one guide object per branch, as a junction's zones hold them.
struct Switch {
    TrackNodeId node = kNoTrackNode;
    // The scene creates both guide objects; these are plain pointers and do not notice when an
    // object is destroyed.
    GameObject* right_guide = nullptr;
    GameObject* left_guide = nullptr;

    // Asks the network on each call, so a const Switch made at the start of a test still reports
    // later changes.
    SwitchBranch State() const { return Engine::Current().Service<RailWorld>().Network().SwitchState(node); }
};

// The trunk runs along z from -50 to 0 and both branches start at the origin, left ending at x =
// -10 and right at x = 10.
Switch MakeSwitch(TestScene& scene, const char* prefix, SwitchBranch initial = SwitchBranch::Left) {
    TrackNetwork& network = Engine::Current().Service<RailWorld>().Network();
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    const TrackSegmentId trunk = network.AddSegment({origin + Vector3(0, 0, -50), origin});
    // The branches leave along the trunk, so the rails meet without a kink.
    const TrackSegment::EndDirections straight_out{.start = Vector3(0, 0, 1), .end = std::nullopt};
    const TrackSegmentId left = network.AddSegment({origin, origin + Vector3(-10, 0, 50)}, straight_out);
    const TrackSegmentId right = network.AddSegment({origin, origin + Vector3(10, 0, 50)}, straight_out);
    Switch made;
    // All three segments were drawn towards +z, so the trunk joins by its end and the branches by
    // their starts.
    made.node =
        network.AddSwitch({trunk, SegmentSide::End}, {left, SegmentSide::Start}, {right, SegmentSide::Start}, initial);
    made.right_guide = &scene.Create(std::string(prefix) + "RightWay");
    // A guide sets the switch when its object is active, so the object goes off before the
    // component is added and `initial` survives the setup.
    made.right_guide->SetActive(false);
    made.right_guide->AddComponent<RailGuide>(made.node, SwitchBranch::Right);
    made.left_guide = &scene.Create(std::string(prefix) + "LeftWay");
    made.left_guide->SetActive(false);
    made.left_guide->AddComponent<RailGuide>(made.node, SwitchBranch::Left);
    return made;
}

// The switch starts on the left, so asking for the right first proves a real change.
TEST(Junctions, ChoosingABranchSwapsTheGuidesAndSetsTheSwitch) {
    TestScene scene;
    const Switch rails = MakeSwitch(scene, "Collider_");
    Path_choose& choose = scene.Create("Choose_Way").AddComponent<Path_choose>();
    choose.Collider_RightWay = rails.right_guide;
    choose.Collider_LeftWay = rails.left_guide;

    choose.RightWay();
    EXPECT_TRUE(rails.right_guide->activeSelf());
    EXPECT_FALSE(rails.left_guide->activeSelf());
    EXPECT_EQ(rails.State(), SwitchBranch::Right);

    choose.LeftWay();
    EXPECT_TRUE(rails.left_guide->activeSelf());
    EXPECT_FALSE(rails.right_guide->activeSelf());
    EXPECT_EQ(rails.State(), SwitchBranch::Left);

    // Nothing resets a junction once the train has gone by.
    scene.Step(120);
    EXPECT_EQ(rails.State(), SwitchBranch::Left);
}

// Starts on the right for the same reason: CloseLeftWay has to move the switch.
TEST(Junctions, CloseZoneSetsTheJunctionAndSwitchesItsChoiceZone) {
    TestScene scene;
    const Switch rails = MakeSwitch(scene, "Close_collider_", SwitchBranch::Right);
    GameObject& choice_zone = scene.Create("Choose_Way");
    Path_close& close = scene.Create("Close_Left_Way").AddComponent<Path_close>();
    close.Close_collider_RightWay = rails.right_guide;
    close.Close_collider_LeftWay = rails.left_guide;
    close.Close_Chooseway = &choice_zone;

    close.CloseLeftWay();
    close.CloseChooseWay();
    EXPECT_EQ(rails.State(), SwitchBranch::Left);
    EXPECT_FALSE(choice_zone.activeSelf());

    close.CloseRightWay();
    close.ActivateChooseWay();
    EXPECT_EQ(rails.State(), SwitchBranch::Right);
    EXPECT_TRUE(rails.right_guide->activeSelf());
    EXPECT_FALSE(rails.left_guide->activeSelf());
    EXPECT_TRUE(choice_zone.activeSelf());
}

// With no field assigned, each call must simply do nothing. The bystander bears the name of a
// choice zone, so its staying active shows that Path_close does not look its zone up by name.
TEST(Junctions, MissingObjectsAreSkipped) {
    TestScene scene;
    GameObject& bystander = scene.Create("Choose_Way");
    Path_close& close = scene.Create("Active_Choose_Way").AddComponent<Path_close>();
    close.CloseChooseWay();
    close.ActivateChooseWay();
    close.CloseLeftWay();
    close.CloseRightWay();
    Path_choose& choose = scene.Create("Only_Right_Way").AddComponent<Path_choose>();
    choose.RightWay();
    choose.LeftWay();
    EXPECT_TRUE(bystander.activeSelf());

    // A guide destroyed under a setter reads as missing.
    const Switch rails = MakeSwitch(scene, "Collider_");
    choose.Collider_RightWay = rails.right_guide;
    choose.Collider_LeftWay = rails.left_guide;
    // From here on rails.left_guide must not be used; only the component's own reference can tell
    // that the object is gone.
    Destroy(rails.left_guide);
    scene.Step();
    choose.LeftWay();
    EXPECT_FALSE(rails.right_guide->activeSelf());
}

// Turning on the right guide moves the switch from its initial left, so a yard method that touched
// either guide or the switch would show up below.
TEST(Junctions, YardSwitchLeavesItsBranchAlone) {
    TestScene scene;
    const Switch rails = MakeSwitch(scene, "Collider_");
    rails.right_guide->SetActive(true);
    MacazMarfa& yard = scene.Create("MacazMarfa").AddComponent<MacazMarfa>();
    yard.Collider_RightWay = rails.right_guide;
    yard.Collider_LeftWay = rails.left_guide;
    yard.CheckTheRail();
    yard.BackLeftWay();
    yard.BackRightWay();
    EXPECT_TRUE(rails.right_guide->activeSelf());
    EXPECT_FALSE(rails.left_guide->activeSelf());
    EXPECT_EQ(rails.State(), SwitchBranch::Right);
}

} // namespace
} // namespace rh
