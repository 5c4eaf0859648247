/*
 * Checks the interface layout over a range of screen sizes and densities, first the scale factor
 * alone and then the whole built interface. The layout tests build a scene, drive the gameplay
 * object into a state, step until slides are over and measure the resulting rectangles in pixels.
 * All states of one screen run in the same scene, so each has to be undone before the next one
 * opens. The last test follows a single panel through its slide, with game time frozen and
 * running.
 */
#include "content/rig/ControlBindings.h"
#include "content/rig/HudLayout.h"
#include "frontend/FlyPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "support/TestLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rh {
namespace {

using test::TestLayout;

TEST(HudLayout, InterfaceGrowsOnDenseSmallScreensWithinTheLaidOutMinimum) {
    struct Case {
        const char* screen;
        Vector2 pixels;
        float dpi;
        float min;
        float max;
    };
    // The top value follows from the two layout sizes: 1280 / 1024 and 720 / 576 are both 1.25. A
    // 640x360 window fits the reference at 0.5, and 0.5 * 1.25 = 0.625 leaves exactly 1024 by 576
    // units, so a larger scale would fail the room check below.
    const Case cases[] = {
        {"desktop 1280x720", {1280.0f, 720.0f}, 96.0f, 1.0f, 1.0f},
        {"desktop 1920x1080", {1920.0f, 1080.0f}, 96.0f, 1.0f, 1.0f},
        {"6-inch phone", {2340.0f, 1080.0f}, 450.0f, 1.1f, 1.25f},
        {"phone-sized window, grown to the laid-out minimum", {640.0f, 300.0f}, 96.0f, 1.249f, 1.251f},
        {"small window", {640.0f, 360.0f}, 96.0f, 1.249f, 1.251f},
        {"window a little under the layout", {1152.0f, 648.0f}, 96.0f, 1.0f, 1.12f},
        {"no screen yet", {0.0f, 0.0f}, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const float scale = hud::InterfaceScale(c.pixels, c.dpi);
        EXPECT_GE(scale, c.min) << c.screen;
        EXPECT_LE(scale, c.max) << c.screen;
        // A zero-sized screen is checked for its scale only, since the divisions below would be 0
        // / 0.
        if (c.pixels.x > 0.0f) {
            // Never less room than the panels were laid out for.
            const float per_reference = std::min(c.pixels.x / 1280.0f, c.pixels.y / 720.0f) * scale;
            // For the phone, min(1.83, 1.5) * 1.25 = 1.875 pixels per unit leaves 1248 by 576
            // units, right at the height limit. The half unit absorbs rounding.
            EXPECT_GE(c.pixels.x / per_reference, 1024.0f - 0.5f) << c.screen;
            EXPECT_GE(c.pixels.y / per_reference, 576.0f - 0.5f) << c.screen;
        }
    }
}

struct Screen {
    const char* name;
    Vector2 pixels;
    float dpi;
};

UiRect Rect(const InputController& control) {
    return control.gameObject().GetComponent<Widget>()->ScreenRect();
}

// Two rectangles must share more than one pixel on both axes to count, so neighbours that touch or
// round into each other pass. Spans 0..100 and 99.5..200 share 0.5 and do not overlap.
bool Overlap(const UiRect& a, const UiRect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 1.0f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 1.0f;
}

// On every screen the game is played on, each state of the screen offers its controls whole, on screen, apart
// and within reach of a finger (nothing of the same screen lies over them).
TEST(HudLayout, EveryScreenStateShowsItsControlsWholeApartAndOnScreen) {
    const Screen screens[] = {{"1280x720", {1280.0f, 720.0f}, 96.0f},
                              {"6-inch phone", {2340.0f, 1080.0f}, 450.0f},
                              {"1024x576 window", {1024.0f, 576.0f}, 96.0f},
                              {"phone-sized window", {820.0f, 380.0f}, 96.0f}};
    struct State {
        const char* name;
        std::function<void(MainGameplay&)> open;
    };
    const State states[] = {
        {"dashboard", [](MainGameplay&) {}},
        {"pause", [](MainGameplay& m) { m.Pause(true); }},
        {"pause with job list",
         [](MainGameplay& m) {
             m.PointTrainStation(true, 0);
             m.HideOtherPanelsThan(m.Panel_StationJobs.Get());
             m.Pause(true);
         }},
        {"garage", [](MainGameplay& m) { m.Train_Garage(); }},
        {"statistics", [](MainGameplay& m) { m.ShowStats(); }},
        {"radio", [](MainGameplay& m) { m.Panel_RadioStation->Show(false); }},
        {"station point", [](MainGameplay& m) { m.Panel_StationPoint->Show(false); }},
        {"finish", [](MainGameplay& m) { m.HideOtherPanelsThan(m.Panel_FinishJob.Get()); }},
        {"route choice", [](MainGameplay& m) { m.ChoosePath(true); }},
        {"reverse route choice", [](MainGameplay& m) { m.ChooseReversePath(true); }},
        {"doors", [](MainGameplay& m) { m.HideOtherPanelsThan(m.Panel_Left_Doors.Get()); }},
        {"tutorial", [](MainGameplay& m) { m.HideOtherPanelsThan(m.Panel_Tutorial_1.Get()); }},
        {"horn tutorial", [](MainGameplay& m) { m.Panel_Tutorial_Horn->Show(false); }},
    };
    for (const Screen& screen : screens) {
        TestScene scene;
        TestLayout layout(scene);
        MainGameplay& main = layout.Main();
        Engine::Current().Service<UiSystem>().SetScreen(screen.pixels, screen.dpi);
        scene.Step(2);
        for (const State& state : states) {
            state.open(main);
            // Past any slide-in.
            scene.Step(20);
            const std::string where = std::string(state.name) + " on " + screen.name;
            std::vector<InputController*> offered;
            for (InputController* control : main.gameObject().GetComponent<GameplayRigAccess>()->rig.controls) {
                // Controls that Pressable turns down are left out, so they may lie off screen or
                // under an open panel without failing the checks.
                if (ControlBindings::Pressable(*control)) {
                    offered.push_back(control);
                }
            }
            EXPECT_FALSE(offered.empty()) << where;
            const float pixels_per_mm = screen.dpi / 25.4f;
            for (std::size_t i = 0; i < offered.size(); ++i) {
                const UiRect rect = Rect(*offered[i]);
                const std::string name = where + ": " + offered[i]->gameObject().Name();
                EXPECT_GE(rect.min.x, -0.5f) << name;
                EXPECT_GE(rect.min.y, -0.5f) << name;
                EXPECT_LE(rect.max.x, screen.pixels.x + 0.5f) << name;
                EXPECT_LE(rect.max.y, screen.pixels.y + 0.5f) << name;
                // The limit is a physical size: 4 mm is about 15 pixels at 96 dpi but about 71 at
                // 450 dpi. The shorter side counts, so a long thin button does not pass.
                EXPECT_GE(std::min(rect.Width(), rect.Height()), 4.0f * pixels_per_mm) << name;
                for (std::size_t j = i + 1; j < offered.size(); ++j) {
                    EXPECT_FALSE(Overlap(rect, Rect(*offered[j])))
                        << name << " and " << offered[j]->gameObject().Name();
                }
            }
            // Back to driving for the next state.
            main.ChoosePath(false);
            // The same calls run whichever state was open, so a state added to the table must be
            // one that this sequence can close.
            main.ChooseReversePath(false);
            main.Panel_Tutorial_Horn->Hide(false);
            main.Resume(true);
            main.HideOtherPanelsThan(nullptr);
            main.ShowGameplayDash();
            scene.Step(2);
        }
    }
}

// Panels slide on real time, so one opened while the game is frozen still arrives; a slide-out ends hidden.
TEST(HudLayout, PanelsSlideInWhileFrozenAndOut) {
    TestScene scene;
    TestLayout layout(scene);
    scene.Step(2);
    FlyPanel& radio = *layout.Main().Panel_RadioStation;
    Transform& content = radio.main_obj->transform();
    Time::SetTimeScale(0.0f);
    radio.Show(true);
    // With the time scale at 0, a slide driven by game time would never end. After 2 steps the
    // content is still more than 20 units from its place, and after 32 it rests at 0.
    scene.Step(2);
    EXPECT_GT(content.LocalPosition().y, 20.0f);
    scene.Step(30);
    EXPECT_NEAR(content.LocalPosition().y, 0.0f, 0.01f);

    Time::SetTimeScale(1.0f);
    radio.Hide(true);
    scene.Step(10);
    // Ten steps into the slide-out the object must still be active, or the panel would vanish
    // instead of sliding.
    EXPECT_TRUE(radio.main_obj->activeSelf());
    EXPECT_GT(content.LocalPosition().y, 20.0f);
    scene.Step(60);
    EXPECT_FALSE(radio.active);
    // Shown again without sliding, it stands in place.
    radio.Show(false);
    scene.Step(1);
    EXPECT_NEAR(content.LocalPosition().y, 0.0f, 0.01f);
}

} // namespace
} // namespace rh
