/*
 * Steps a scene frame by frame and checks how a panel's scale, alpha and running flags change
 * after Open and Close. Each case builds a rig, makes its calls, then steps, because the animation
 * moves on with frames and not inside the calls. An animated panel starts at scale and alpha zero,
 * while a plain one is just activated.
 */
#include "frontend/CustomPanel.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widget.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

/// A main-menu panel at 60 frames per second; the scene sets `animated` before the panel wakes.
struct MenuPanelRig {
    TestScene scene;
    GameObject* object = nullptr;
    Widget* widget = nullptr;
    CustomPanel* panel = nullptr;

    explicit MenuPanelRig(bool animated) {
        // The batch lasts until the constructor returns, so `animated` is already set when the
        // panel wakes.
        ActivationBatch batch;
        object = &scene.Create("Panel_Settings");
        widget = &object->AddComponent<Widget>();
        panel = &object->AddComponent<CustomPanel>();
        panel->animated = animated;
    }

    // Counts the frames for which the flag stays true, giving 0 if it is already clear. The cap of
    // 1000 turns a flag that never clears into a failed count instead of a hang.
    int FramesUntil(bool(CustomPanel::*flag)) {
        int frames = 0;
        while (panel->*flag && frames < 1000) {
            scene.Step();
            ++frames;
        }
        return frames;
    }
};

TEST(CustomPanel, AnimatedPanelStartsShut) {
    MenuPanelRig rig(true);
    EXPECT_EQ(rig.panel->panel.Get(), rig.widget);
    EXPECT_EQ(rig.object->transform().LocalScale(), Vector3(0.0f));
    EXPECT_EQ(rig.widget->alpha(), 0.0f);
}

TEST(CustomPanel, OpeningEasesOutAndSnapsOpen) {
    MenuPanelRig rig(true);
    rig.panel->Open();
    EXPECT_EQ(rig.FramesUntil(&CustomPanel::animate_open), 77);
    EXPECT_EQ(rig.object->transform().LocalScale(), Vector3(1.0f));
    EXPECT_EQ(rig.widget->alpha(), 1.0f);
}

TEST(CustomPanel, ClosingShrinksTwiceAsFastAsItFades) {
    MenuPanelRig rig(true);
    rig.panel->Open();
    rig.FramesUntil(&CustomPanel::animate_open);
    rig.panel->Close();
    // Frame 12 is the last one still closing: scale is above 0.2 and alpha near 0.486. Frame 13
    // then takes both to exactly zero.
    rig.scene.Step(12);
    EXPECT_TRUE(rig.panel->animate_close);
    EXPECT_GT(rig.object->transform().LocalScale().x, 0.2f);
    EXPECT_NEAR(rig.widget->alpha(), 0.486f, 0.01f) << "the fade is not doubled";
    rig.scene.Step();
    EXPECT_FALSE(rig.panel->animate_close) << "13 frames";
    EXPECT_EQ(rig.object->transform().LocalScale(), Vector3(0.0f));
    EXPECT_EQ(rig.widget->alpha(), 0.0f);
    EXPECT_TRUE(rig.object->activeSelf()) << "closing leaves the object active";
}

TEST(CustomPanel, OpenDuringClosingReversesFromWhereItStands) {
    MenuPanelRig rig(true);
    rig.panel->Open();
    rig.FramesUntil(&CustomPanel::animate_open);
    rig.panel->Close();
    rig.scene.Step(5);
    const float scale_when_reversed = rig.object->transform().LocalScale().x;
    rig.panel->Open();
    EXPECT_FALSE(rig.panel->animate_close);
    rig.scene.Step();
    EXPECT_GT(rig.object->transform().LocalScale().x, scale_when_reversed);
}

TEST(CustomPanel, PlainPanelOnlyShows) {
    MenuPanelRig rig(false);
    // Deactivated by hand, so that Open has something to change.
    rig.object->SetActive(false);
    rig.panel->Open();
    EXPECT_TRUE(rig.object->activeSelf());
    rig.panel->Close();
    rig.scene.Step(30);
    EXPECT_TRUE(rig.object->activeSelf());
    EXPECT_EQ(rig.object->transform().LocalScale(), Vector3(1.0f));
    EXPECT_EQ(rig.widget->alpha(), 1.0f);
}

} // namespace
} // namespace rh
