/*
 * Checks how a panel shows and hides its content object, with and without a slide animation. The
 * rig wires the content, its animator and the options, then runs one frame so that the panel
 * starts up with them. Show takes effect at once, while an animated Hide keeps the panel active
 * for a second of game time, so those cases step the scene until `active` clears. The pause flag
 * and the time scale are static state shared between cases, and the rig puts both back.
 */
#include "frontend/FlyPanel.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Time.h"
#include "session/MainGameplay.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace rh {
namespace {

// Builds a controller with two ways into a slide. The triggers reach open_panel and close_panel
// from any state, but no transition leads to the two bottom states, so those have to be played by
// name.
std::shared_ptr<const AnimatorController> PanelController() {
    auto controller = std::make_shared<AnimatorController>("FlyPanel");
    controller->AddTrigger("OpenPanel").AddTrigger("ClosePanel");
    AnimatorLayer& base = controller->AddLayer("Base Layer");
    base.AddState("closed", nullptr);
    base.AddState("open_panel", nullptr, "Open");
    base.AddState("close_panel", nullptr);
    base.AddState("bottom_slide", nullptr);
    base.AddState("bottom_slide_out", nullptr);
    base.AddAnyStateTransition("Open.open_panel").When("OpenPanel");
    base.AddAnyStateTransition("close_panel").When("ClosePanel");
    return controller;
}

/// A panel object whose content child carries the slide animations.
struct PanelRig {
    // Declared first because the references below are initialised from it in order of declaration.
    TestScene scene;
    GameObject& panel_object = scene.Create("Panel_StationJobs");
    GameObject& content = scene.Create("Content", &panel_object.transform());
    Animator& animator = content.AddComponent<Animator>();
    FlyPanel& panel = panel_object.AddComponent<FlyPanel>();

    explicit PanelRig(bool bottom_slide = false, bool start_hidden = true) {
        MainGameplay::paused = false;
        animator.SetController(PanelController());
        panel.main_obj = &content;
        panel.bottom_slide = bottom_slide;
        panel.start_hidden = start_hidden;
        // The options must be set before this frame, as it is the one in which the panel applies
        // `start_hidden` and looks up its animator.
        scene.Step();
    }
    ~PanelRig() {
        MainGameplay::paused = false;
        Time::SetTimeScale(1.0f);
    }
};

TEST(FlyPanel, StartHiddenHidesContentAndFindsTheAnimator) {
    PanelRig rig;
    EXPECT_FALSE(rig.content.activeSelf());
    EXPECT_FALSE(rig.panel.active);
    EXPECT_EQ(rig.panel.anim.Get(), &rig.animator);

    PanelRig shown(false, false);
    EXPECT_TRUE(shown.content.activeSelf());
}

TEST(FlyPanel, ShowSlidesInByTriggerOrBottomState) {
    for (bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "bottom slide" : "trigger slide");
        PanelRig rig(bottom);
        // Moved off its place so that the reset to the origin by an animated Show can be seen.
        rig.content.transform().SetLocalPosition(Vector3(0.0f, -300.0f, 0.0f));
        rig.panel.Show(true);
        EXPECT_TRUE(rig.content.activeSelf());
        EXPECT_TRUE(rig.panel.active);
        EXPECT_EQ(rig.content.transform().LocalPosition(), Vector3(0.0f));
        rig.scene.Step();
        EXPECT_TRUE(rig.animator.IsInState(bottom ? "bottom_slide" : "Open.open_panel"));
    }
}

TEST(FlyPanel, ShowWithoutAnimationLeavesPlacementAndAnimatorAlone) {
    PanelRig rig;
    rig.content.transform().SetLocalPosition(Vector3(0.0f, -300.0f, 0.0f));
    rig.panel.Show(false);
    rig.scene.Step();
    EXPECT_TRUE(rig.panel.active);
    EXPECT_TRUE(rig.content.activeSelf());
    EXPECT_EQ(rig.content.transform().LocalPosition().y, -300.0f);
    EXPECT_TRUE(rig.animator.IsInState("closed"));
}

TEST(FlyPanel, AnimatedHideStaysShownForOneSecondOfGameTime) {
    for (bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "bottom slide" : "trigger slide");
        PanelRig rig(bottom);
        rig.panel.Show(false);
        rig.panel.Hide(true);
        EXPECT_TRUE(rig.panel.active);
        rig.scene.Step();
        EXPECT_TRUE(rig.animator.IsInState(bottom ? "bottom_slide_out" : "close_panel"));
        // With the step above this makes 51 frames, about 0.85 s at 60 frames per second. The
        // limit of 20 more frames then takes in the 60th, where the second is up.
        rig.scene.Step(50);
        EXPECT_TRUE(rig.panel.active);
        EXPECT_TRUE(rig.content.activeSelf());
        EXPECT_TRUE(rig.scene.RunUntil([&] { return !rig.panel.active; }, 20));
        EXPECT_FALSE(rig.content.activeSelf());
        EXPECT_EQ(rig.panel.timer, 0.0f);
    }
}

TEST(FlyPanel, SlideOutHoldsWhileTimeIsFrozen) {
    PanelRig rig;
    rig.panel.Show(false);
    rig.panel.Hide(true);
    rig.scene.Step(10);
    Time::SetTimeScale(0.0f);
    // These 200 frames would be over three seconds at normal speed, yet the countdown must not
    // move. Only 10 frames were used before the freeze, so about 50 remain and the limit of 60
    // below covers them.
    rig.scene.Step(200);
    EXPECT_TRUE(rig.panel.active);
    EXPECT_TRUE(rig.content.activeSelf());
    Time::SetTimeScale(1.0f);
    EXPECT_TRUE(rig.scene.RunUntil([&] { return !rig.panel.active; }, 60));
}

TEST(FlyPanel, HideIsImmediateWhenPausedOrNotAnimated) {
    struct Case {
        const char* name;
        bool animated;
        bool paused;
    };
    for (const Case& c : {Case{"paused", true, true}, Case{"not animated", false, false}}) {
        SCOPED_TRACE(c.name);
        PanelRig rig;
        rig.panel.Show(true);
        MainGameplay::paused = c.paused;
        // No frame is stepped after this call, so the checks below hold only if Hide does all its
        // work itself.
        rig.panel.Hide(c.animated);
        EXPECT_FALSE(rig.panel.active);
        EXPECT_FALSE(rig.content.activeSelf());
    }
}

TEST(FlyPanel, HideOnHiddenPanelLeavesItHidden) {
    PanelRig rig;
    rig.panel.Hide(false);
    EXPECT_FALSE(rig.panel.active);
    EXPECT_FALSE(rig.content.activeSelf());
}

TEST(FlyPanel, ShowDuringSlideOutIsHiddenWhenTheSecondIsUp) {
    PanelRig rig;
    rig.panel.Show(false);
    rig.panel.Hide(true);
    rig.scene.Step(30);
    // Show does not cancel the countdown already running. Thirty frames have passed, so the
    // remaining thirty or so end within the limit of 40 and the panel hides anyway.
    rig.panel.Show(false);
    EXPECT_TRUE(rig.scene.RunUntil([&] { return !rig.panel.active; }, 40));
    EXPECT_FALSE(rig.content.activeSelf());
}

TEST(FlyPanel, MissingContentIsSkipped) {
    TestScene scene;
    // `main_obj` is left unset, so Show and Hide have no content to switch and only the `active`
    // flag follows the calls.
    FlyPanel& panel = scene.Create("Panel").AddComponent<FlyPanel>();
    scene.Step();
    panel.Show(true);
    EXPECT_TRUE(panel.active);
    panel.Hide(false);
    EXPECT_FALSE(panel.active);
}

} // namespace
} // namespace rh
