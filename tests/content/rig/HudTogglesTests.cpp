/*
 * Checks that the dashboard's switches and buttons give visible feedback. Each test presses or
 * holds a control through the test layout, steps the scene once so the display can catch up, and
 * then reads lamp colours, label keys or the popup text. The switch test runs in one scene and
 * depends on the order of its presses, while the message test builds a new scene for each button.
 */
#include "content/rig/HudToggles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Sprite.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <string>

namespace rh {
namespace {

using test::TestLayout;

// A lamp counts as lit by its red channel alone, and an unset reference counts as dark.
bool Lit(const Ref<Sprite>& lamp) {
    return lamp && lamp->color.r > 0.5f;
}

// Each switch shows what it switched, whichever way it was worked.
TEST(HudToggles, SwitchesShowTheirState) {
    TestScene scene;
    TestLayout layout(scene);
    scene.Step(3);
    auto* toggles = layout.Object("Panel_Bottom")->GetComponentInChildren<hud::HudToggles>(true);
    ASSERT_NE(toggles, nullptr);
    EXPECT_FALSE(Lit(toggles->lights_lamp));
    EXPECT_EQ(toggles->lights_state->key(), "hud_off");

    // The lights go through three phases, so it takes three presses to get back to off. Both 1 and
    // 2 show as on, and only the last press darkens the lamp again.
    for (int phase : {1, 2, 0}) {
        layout.Press("lights");
        scene.Step(1);
        EXPECT_EQ(Lit(toggles->lights_lamp), phase != 0) << phase;
        EXPECT_EQ(toggles->lights_state->key(), phase != 0 ? "hud_on" : "hud_off") << phase;
    }

    for (const char* flag : {"horn", "bell"}) {
        const Ref<Sprite>& lamp = std::string(flag) == "horn" ? toggles->horn_lamp : toggles->bell_lamp;
        layout.Hold(flag, true);
        scene.Step(1);
        EXPECT_TRUE(Lit(lamp)) << flag << " sounding";
        layout.Hold(flag, false);
        scene.Step(1);
        EXPECT_FALSE(Lit(lamp)) << flag << " let go";
    }

    // The starting colour is kept as the reference, so the test does not fix a particular colour.
    // It only asks that reverse differs and that a second press restores it exactly.
    const Color forward = toggles->direction->color;
    layout.Press("dirchanger");
    scene.Step(1);
    ASSERT_LT(layout.Train()->direction, 0.0f);
    EXPECT_NE(toggles->direction->color, forward) << "reverse looks unlike forward";
    layout.Press("dirchanger");
    scene.Step(1);
    EXPECT_EQ(toggles->direction->color, forward);
}

// Buttons whose work shows nowhere else on this machine answer with a short message.
TEST(HudToggles, ButtonsWithoutAVisibleResultAnswerWithAMessage) {
    struct Row {
        const char* flag;
        const char* message_key;
    };
    for (const Row& row : {Row{"save_game", "hud_saved"}, Row{"leaderboards", "hud_offline"},
                           Row{"achievements", "hud_offline"}, Row{"submit_scores", "hud_offline"},
                           Row{"share_facebook", "hud_offline"}, Row{"share_google", "hud_offline"}}) {
        SCOPED_TRACE(row.flag);
        // A new scene for each button means that a message left by the previous one cannot satisfy
        // the check, which matters as five of the six expect the same text.
        TestScene scene;
        TestLayout layout(scene);
        scene.Step(3);
        layout.Button(row.flag).OnPress(true);
        layout.Button(row.flag).OnPress(false);
        scene.Step(1);
        const GameObject* popup = layout.Object("popup_label");
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(popup->GetComponent<Label>()->text(), Localization::Get(row.message_key));
    }
}

} // namespace
} // namespace rh
