/*
 * Drives a session through pausing, resuming, route choice and leaving to the main menu, then
 * checks the active panels, the paused flag and the time scale. The paused flag and the frozen
 * clock are separate states: an open job list or route choice keeps the time scale at 0 after the
 * pause has ended. The last two tests cover fades, one counted in frames and one in game time.
 */
#include "SessionFlowFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

namespace rh::test {
namespace {

// Names come out in the order of f.panels, not in the order the panels were opened, so the
// expected lists below must follow that order.
std::vector<std::string> ShownPanels(const SessionFlowFixture& f) {
    std::vector<std::string> shown;
    for (const FlyPanel* panel : f.panels) {
        if (panel->active) {
            shown.push_back(panel->gameObject().Name());
        }
    }
    return shown;
}

using Names = std::vector<std::string>;

TEST(PauseFlow, PauseSavesFreezesAndShowsThePausePanelAndResumeBringsTheDashBack) {
    SessionFlowFixture f;
    f.main->ShowGameplayDash();
    ASSERT_EQ(Level::GetSavedOnce(), 0);

    f.main->Pause(true);
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    EXPECT_TRUE(MainGameplay::paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(ShownPanels(f), Names{"Panel_Pause"});

    f.main->Resume(true);
    EXPECT_FALSE(MainGameplay::paused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ShownPanels(f),
              (Names{"Panel_Bottom", "Panel_Left", "Panel_Right", "Panel_Top_Left", "Panel_Top_Right"}));
}

TEST(PauseFlow, TheJobListOutlivesThePauseAndKeepsTheGameFrozen) {
    SessionFlowFixture f;
    f.main->HideOtherPanelsThan(f.main->Panel_StationJobs.Get());
    f.main->Pause(true);
    EXPECT_EQ(ShownPanels(f), (Names{"Panel_Pause", "Panel_StationJobs"}));

    f.main->Resume(true);
    EXPECT_EQ(ShownPanels(f), (Names{"Panel_StationJobs", "Panel_Top_Left"}));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(MainGameplay::paused);
}

TEST(PauseFlow, APendingRouteChoiceReopensFrozenAfterResume) {
    SessionFlowFixture f;
    // The choice is opened before the pause, so Resume has to bring it back and leave time stopped
    // for it.
    f.main->ChoosePath(true);
    f.main->Pause(true);
    f.main->Resume(true);
    EXPECT_TRUE(f.main->Panel_Choose->active);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(PauseFlow, HideOtherPanelsThanNoneLeavesOnlyRouteChoiceAndHornTutorial) {
    SessionFlowFixture f;
    for (FlyPanel* panel : f.panels) {
        panel->Show(false);
    }
    f.main->HideOtherPanelsThan(nullptr);
    // The panels are read only after 90 frames, so one that takes several frames to hide still
    // counts as hidden.
    f.scene.Step(90);
    EXPECT_EQ(ShownPanels(f), (Names{"Panel_Choose", "Panel_ChooseReverse", "Panel_Tutorial_Horn"}));

    // Panel_Stats is not in the list above, so this call has to show its argument, not merely
    // spare it.
    f.main->HideOtherPanelsThan(f.main->Panel_Stats.Get());
    EXPECT_TRUE(f.main->Panel_Stats->active);
}

TEST(PauseFlow, MainMenuFadesInTwentyFramesWhileFrozenThenLoadsTheLoadingScene) {
    SessionFlowFixture f;
    bool loading_built = false;
    SceneManager::Register("LoadGameplay",
                           [&loading_built](Scene&, const std::shared_ptr<const void>&) { loading_built = true; });
    Widget& black = f.scene.Create("load_transition").AddComponent<Widget>();
    f.main->load_transition = &black;
    black.gameObject().SetActive(false);
    // Starts at 1 so that the 0 expected at the end proves a reset.
    Level::loadGame = 1;
    f.main->Pause(true);

    f.main->MainMenu();
    EXPECT_EQ(Level::GetFirstTimeTutorial(), 1);
    EXPECT_TRUE(black.gameObject().activeSelf());
    // Pause has stopped game time, so a fade driven by it would never finish. Counted in frames,
    // the cover is nearly opaque after 19 and the scene loads on the twentieth.
    f.scene.Step(19);
    EXPECT_FALSE(loading_built);
    EXPECT_GT(black.alpha(), 0.9f);
    f.scene.Step(1);
    EXPECT_TRUE(loading_built);
    EXPECT_EQ(Level::loadGame, 0);
}

TEST(PauseFlow, FadeOuterStandsStillWhileFrozenAndDeactivatesAtTheEnd) {
    SessionFlowFixture f;
    Widget& black = f.scene.Create("black").AddComponent<Widget>();
    f.main->StartSequence(f.main->FadeOuter(&black, 1.0f));
    Time::SetTimeScale(0.0f);
    // One frozen frame lets the sequence begin, so the alpha taken next is a settled reference for
    // the 120 frames that follow.
    f.scene.Step(1);
    const float frozen_alpha = black.alpha();
    f.scene.Step(120);
    EXPECT_EQ(black.alpha(), frozen_alpha);
    Time::SetTimeScale(1.0f);
    // Thirty frames bring the one-second fade to about half; another 35 carry it past its end.
    f.scene.Step(30);
    EXPECT_NEAR(black.alpha(), 0.5f, 0.05f);
    f.scene.Step(35);
    EXPECT_EQ(black.alpha(), 0.0f);
    EXPECT_FALSE(black.gameObject().activeSelf());
}

} // namespace
} // namespace rh::test
