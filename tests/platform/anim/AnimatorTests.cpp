/*
 * Drives an animation state machine with parameters and checks the current state, the pose and the
 * events it fires. The shared controller models a panel whose triggers start transitions between
 * closed, opening and closing states; two tests replace it with simpler ones for blending and
 * conditions. Setting a parameter only records it, and a transition starts when the scene is next
 * stepped, whereas Play switches state at once. Heights are constant in the holding clips, so a
 * height between two of them reveals the blend weights.
 */
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rh {
namespace {

// Receives the event at the end of the opening clip and counts how often it arrives.
class PanelScript : public Component {
public:
    int opened = 0;
    void Opened() { ++opened; }
    const InvokeTable* GetInvokeTable() const override {
        static const InvokeTable table = InvokeTable::Of<PanelScript>({{"Opened", &PanelScript::Opened}});
        return &table;
    }
};

// Both keys have the same height, so the clip takes up time without moving. The empty path means
// the animator's own object.
std::shared_ptr<AnimationClip> Hold(const char* name, float y, float length) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->Position("", {{0.0f, {0, y, 0}}, {length, {0, y, 0}}});
    return clip;
}

// A sliding panel: hidden below the screen, slides up on "OpenPanel", back down on "ClosePanel", then rests.
std::shared_ptr<AnimatorController> PanelController() {
    auto open = std::make_shared<AnimationClip>("open_panel");
    // The event sits on the clip's last moment, so it also tests that the end is not missed or
    // passed twice.
    open->Position("", {{0.0f, {0, -300, 0}}, {0.5f, {0, 0, 0}}}).Event(0.5f, "Opened");
    auto close = std::make_shared<AnimationClip>("close_panel");
    close->Position("", {{0.0f, {0, 0, 0}}, {0.5f, {0, -300, 0}}});

    auto controller = std::make_shared<AnimatorController>("FlyPanel");
    controller->AddTrigger("OpenPanel").AddTrigger("ClosePanel");
    AnimatorLayer& base = controller->AddLayer("Base Layer");
    // The first state added is the one the animator starts in.
    base.AddState("closed", Hold("closed", -300.0f, 1.0f));
    // The third argument puts the state in a group, which adds a part to its path: "Base
    // Layer.Open.open_panel".
    base.AddState("open_panel", open, "Open").AddTransition("close_panel").When("ClosePanel");
    // With no condition, this transition waits for the closing clip to end.
    base.AddState("close_panel", close).AddTransition("closed");
    // Can start from whichever state is current and fades for 0.25 s. The transitions above set no
    // duration and switch without a fade.
    base.AddAnyStateTransition("Open.open_panel").When("OpenPanel").Over(0.25f);
    return controller;
}

struct AnimatorTest : ::testing::Test {
    TestScene scene;
    GameObject& panel = scene.Create("Panel_Pause");
    Animator& animator = panel.AddComponent<Animator>();
    PanelScript& script = panel.AddComponent<PanelScript>();

    // Runs after the members are built, so the animator already exists. Tests that need another
    // controller simply set it over this one.
    AnimatorTest() { animator.SetController(PanelController()); }
    float Height() const { return panel.transform().LocalPosition().y; }
};

TEST_F(AnimatorTest, TriggerRunsTheTransitionIntoTheNamedState) {
    EXPECT_EQ(animator.GetCurrentStateName(), "closed");
    animator.SetTrigger("OpenPanel");
    scene.Step(1);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.GetCurrentStateName(), "closed") << "the state being left stays current while fading";
    EXPECT_EQ(animator.GetNextStateName(), "open_panel");

    // 1 + 14 frames make 15, which is 0.25 s and the full length of the fade.
    scene.Step(14); // 0.25 s in all
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.GetCurrentStateName(), "open_panel");
    EXPECT_EQ(animator.GetCurrentStatePath(), "Base Layer.Open.open_panel");

    // A trigger that stayed set would start the any-state transition again during this second. The
    // clip has ended by now and its last height, 0, is held.
    scene.Step(60);
    EXPECT_EQ(animator.GetCurrentStateName(), "open_panel") << "the trigger was used up by its transition";
    EXPECT_FLOAT_EQ(Height(), 0.0f);

    animator.SetTrigger("ClosePanel");
    // No fade is set for this transition, so one frame is enough to make the new state current.
    scene.Step(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "close_panel");
    scene.Step(30); // the clip's 0.5 s; the exit-time transition leaves on the frame after
    EXPECT_EQ(animator.GetCurrentStateName(), "closed");
    EXPECT_FLOAT_EQ(Height(), -300.0f);
}

TEST_F(AnimatorTest, StatePathsMatchWholeDottedTails) {
    animator.Play("open_panel");
    // A path matches if it equals the full path or its last whole parts. "Base Layer.open_panel"
    // leaves out the group in the middle, and "pen_panel" starts inside a part.
    const struct {
        const char* path;
        bool matches;
    } rows[] = {
        {"open_panel", true},
        {"Open.open_panel", true},
        {"Base Layer.Open.open_panel", true},
        {"Base Layer.open_panel", false},
        {"pen_panel", false},
        {"closed", false},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(animator.IsInState(row.path), row.matches) << row.path;
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsAndCompletesAfterItsDuration) {
    auto controller = std::make_shared<AnimatorController>("Bike");
    AnimatorLayer& base = controller->AddLayer("Base Layer");
    base.AddState("scooter_stop", Hold("stop", 0.0f, 1.0f));
    base.AddState("scooter", Hold("ride", 10.0f, 1.0f));
    animator.SetController(controller);
    scene.Step(1);

    animator.CrossFade("scooter", 0.5f);
    // 15 of 30 frames: the height is 0 * 0.5 + 10 * 0.5 = 5.
    scene.Step(15);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(Height(), 5.0f, 1e-3f) << "half-way through the fade the two poses weigh the same";
    // Frame 29 is still inside the fade and frame 30 completes it, which pins the duration to the
    // frame.
    scene.Step(14);
    EXPECT_TRUE(animator.IsInTransition());
    scene.Step(1);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.GetCurrentStateName(), "scooter");
    EXPECT_NEAR(Height(), 10.0f, 1e-4f);
}

TEST_F(AnimatorTest, EventsFireOnceAndTimeScaleZeroFreezesIt) {
    animator.Play("Open.open_panel");
    Time::SetTimeScale(0.0f);
    animator.SetTrigger("ClosePanel");
    scene.Step(60);
    EXPECT_EQ(animator.GetCurrentStateName(), "open_panel") << "no transition starts while frozen";
    EXPECT_FLOAT_EQ(animator.GetCurrentNormalizedTime(), 0.0f);
    // The trigger is still waiting, as no transition could use it up. Without the reset the panel
    // would begin to close as soon as time runs again.
    animator.ResetTrigger("ClosePanel");

    Time::SetTimeScale(1.0f);
    // 29 frames fall just short of the event at 0.5 s; the next one reaches it.
    scene.Step(29);
    EXPECT_EQ(script.opened, 0);
    scene.Step(1);
    EXPECT_EQ(script.opened, 1);
    scene.Step(120);
    EXPECT_EQ(script.opened, 1) << "a state that holds its last frame does not fire its events again";

    // Takes its time from the unscaled clock, so the transition goes ahead although the time scale
    // is zero.
    animator.update_mode = AnimationUpdateMode::UnscaledTime;
    animator.SetTrigger("ClosePanel");
    Time::SetTimeScale(0.0f);
    scene.Step(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "close_panel") << "an unscaled animator runs in a frozen game";
}

TEST_F(AnimatorTest, ParametersDriveTransitions) {
    auto controller = std::make_shared<AnimatorController>("Rider");
    controller->AddFloat("speed").AddBool("fallen").AddInteger("gear");
    AnimatorLayer& base = controller->AddLayer("Base Layer");
    AnimatorState& stop = base.AddState("scooter_stop", Hold("stop", 0.0f, 1.0f));
    AnimatorState& ride = base.AddState("scooter", Hold("ride", 1.0f, 1.0f));
    base.AddState("fall", Hold("fall", 2.0f, 1.0f));
    // Chained conditions must all be true. Speed 3 alone is not enough while gear still has its
    // starting value; setting gear to 1 completes the pair.
    stop.AddTransition("scooter").Greater("speed", 0.5f).Equals("gear", 1.0f);
    ride.AddTransition("scooter_stop").Less("speed", 0.5f);
    // The condition remains true after the state is entered, so the any-state transition must not
    // keep restarting "fall" or leave it.
    base.AddAnyStateTransition("fall").When("fallen");
    animator.SetController(controller);

    animator.SetFloat("speed", 3.0f);
    scene.Step(2);
    EXPECT_EQ(animator.GetCurrentStateName(), "scooter_stop") << "every condition must hold";
    animator.SetInteger("gear", 1);
    scene.Step(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "scooter");
    animator.SetFloat("speed", 0.0f);
    scene.Step(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "scooter_stop");
    animator.SetBool("fallen", true);
    scene.Step(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "fall");
    scene.Step(5);
    EXPECT_EQ(animator.GetCurrentStateName(), "fall") << "a bool stays set, unlike a trigger";
    EXPECT_TRUE(animator.GetBool("fallen"));
    EXPECT_EQ(animator.GetInteger("gear"), 1);
}

TEST_F(AnimatorTest, DisablingReturnsToTheDefaultStateUnlessKept) {
    animator.Play("open_panel");
    // Left unused on purpose, so that a parameter is set when the panel is switched off.
    animator.SetTrigger("ClosePanel");
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(animator.GetCurrentStateName(), "closed");
    scene.Step(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "closed") << "parameters went back to their defaults too";

    // With this set, the same kind of interruption leaves the animator in its state.
    animator.keep_state_on_disable = true;
    animator.Play("open_panel");
    // This time the component is disabled rather than its object.
    animator.SetEnabled(false);
    animator.SetEnabled(true);
    EXPECT_EQ(animator.GetCurrentStateName(), "open_panel");
}

TEST_F(AnimatorTest, MisuseIsLoggedOnceAndChangesNothing) {
    LogCapture log;
    animator.Play("bottom_slide");
    // Repeated so that the count of one below proves the message is not logged per call.
    animator.Play("bottom_slide");
    animator.SetTrigger("Wiggle");
    // Must not set the trigger: if it did, the steps below would start the transition to
    // "open_panel".
    animator.SetBool("OpenPanel", true);
    EXPECT_EQ(log.Count("no state \"bottom_slide\" in \"FlyPanel\""), 1);
    EXPECT_TRUE(log.Contains("no parameter \"Wiggle\""));
    EXPECT_TRUE(log.Contains("parameter \"OpenPanel\" is a trigger, not a bool"));
    scene.Step(2);
    EXPECT_EQ(animator.GetCurrentStateName(), "closed");
}

} // namespace
} // namespace rh
