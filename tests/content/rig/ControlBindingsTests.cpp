/*
 * Feeds scripted keys and gamepad events into a running gameplay session and checks that they work
 * the same dashboard controls and panel buttons a finger would. Apart from the table for the pure
 * step function, the tests go through Bindings, whose helpers book an event for the next frame and
 * step once, so the effect can be read as soon as they return. Power is read from the slider,
 * where 0.15 is neutral, lower values brake and higher ones drive. An open panel changes what a
 * key does, so the order in which panels open and close is part of each test.
 */
#include "cameras/CameraControl.h"
#include "content/rig/ControlBindings.h"
#include "frontend/FlyPanel.h"
#include "frontend/Minimap.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "railway/Path_choose.h"
#include "railway/Station.h"
#include "session/InputController.h"
#include "session/Job.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "support/TestLayout.h"
#include "train/TrainController.h"

#include <gtest/gtest.h>

#include <functional>

namespace rh {
namespace {

using test::TestLayout;

/// The layout's session a few frames in, with scripted keys and gamepad buttons.
struct Bindings {
    // Declared before layout, which is built from it and has to be destroyed first.
    TestScene scene;
    TestLayout layout{scene};

    Bindings() { scene.Step(3); }

    MainGameplay& main() { return layout.Main(); }
    float Power() { return layout.PowerSlider().value(); }

    // Events are matched by frame number, so they are booked for the frame that the following Step
    // runs.
    static std::int64_t Next() { return Time::frameCount() + 1; }
    // The key stays held over any further steps until Up is called, which is how the tests tell
    // holding from tapping.
    void Down(KeyCode key) {
        Input::Script().KeyDown(key, Next());
        scene.Step(1);
    }
    void Up(KeyCode key) {
        Input::Script().KeyUp(key, Next());
        scene.Step(1);
    }
    void Tap(KeyCode key) {
        Down(key);
        Up(key);
    }
    void Pad(GamepadButton button, bool down) {
        Input::Script().At(Next(), down ? InputEvent::GamepadButtonDown(button) : InputEvent::GamepadButtonUp(button));
        scene.Step(1);
    }
    void PadTap(GamepadButton button) {
        Pad(button, true);
        Pad(button, false);
    }
    // The axis keeps its value until another event changes it, so letting go needs a second call
    // with 0.
    void Trigger(GamepadAxis axis, float value) {
        Input::Script().At(Next(), InputEvent::GamepadAxisMoved(axis, value));
        scene.Step(1);
    }
};

TEST(ControlBindings, StepsStopOnTheNeutralNotchUntilPressedAgain) {
    struct Case {
        float from;
        int direction;
        bool fresh;
        float expected;
    };
    // A step is 0.05, held to the range 0 to 1, and it never jumps over 0.15. From 0.18 a step
    // down would give 0.13, so it stops at 0.15; from 0.12 even a fresh press up stops there
    // instead of reaching 0.17. Leaving 0.15 takes a fresh press, as a repeat stays put. 0.02 down
    // ends at 0 and 0.98 up at 1.
    const Case cases[] = {
        {0.15f, 1, true, 0.20f},   {0.15f, -1, true, 0.10f},  {0.15f, -1, false, 0.15f},
        {0.15f, 1, false, 0.15f},  {0.18f, -1, false, 0.15f}, {0.12f, 1, true, 0.15f},
        {0.30f, -1, false, 0.25f}, {0.02f, -1, true, 0.0f},   {0.98f, 1, false, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ControlBindings::StepPower(c.from, c.direction, c.fresh), c.expected, 1e-5f)
            << "from " << c.from << " direction " << c.direction << (c.fresh ? " fresh" : " repeat");
    }
}

// Each key presses the control of its action, and only while the key's control is on the dashboard.
TEST(ControlBindings, DrivingKeysPressTheirControls) {
    struct Case {
        const char* name;
        KeyCode key;
        std::function<bool(Bindings&)> acted;
        /// Puts the key's control on screen, where it is not there from the start.
        std::function<void(Bindings&)> show = nullptr;
    };
    const Case cases[] = {
        {"doors", KeyCode::D, [](Bindings& b) { return b.main().doors_open; },
         [](Bindings& b) {
             // The doors open at a stop only.
             GameObject& stop = b.scene.Create("Station");
             stop.AddComponent<Station>();
             b.layout.Train()->station = &stop;
             b.main().HideOtherPanelsThan(b.main().Panel_Left_Doors.Get());
         }},
        {"uncouple", KeyCode::U, [](Bindings& b) { return !b.layout.Train()->vagons_attached; },
         [](Bindings& b) { b.layout.Train()->vagons_attached = true; }},
        {"direction", KeyCode::R, [](Bindings& b) { return b.layout.Train()->direction < 0.0f; }},
        {"lights", KeyCode::L, [](Bindings& b) { return b.main().headlights_phase == 1; }},
        {"map zoom", KeyCode::M, [](Bindings& b) { return b.main().minimap->zoom != 0; }},
        {"camera", KeyCode::C, [](Bindings& b) { return b.main().main_camera->m_currCamera != 0; }},
        {"pause", KeyCode::Escape, [](Bindings&) { return MainGameplay::paused; }},
        {"pause (P)", KeyCode::P, [](Bindings&) { return MainGameplay::paused; }},
    };
    for (const Case& c : cases) {
        // Every row gets its own session, so a pause or an open panel from one key cannot affect
        // the next.
        Bindings b;
        if (c.show) {
            c.show(b);
            b.scene.Step(1);
        }
        // The effect must be absent before the tap. This also catches a `paused` left over from
        // the row before, since that flag is static.
        ASSERT_FALSE(c.acted(b)) << c.name;
        b.Tap(c.key);
        EXPECT_TRUE(c.acted(b)) << c.name;
    }
}

TEST(ControlBindings, HornAndBellSoundWhileTheirKeysAreHeld) {
    Bindings b;
    for (auto [key, sound] : {std::pair{KeyCode::H, &MainGameplay::sound_train_horn1},
                              std::pair{KeyCode::B, &MainGameplay::sound_train_horn2}}) {
        AudioSource& source = *(b.main().*sound);
        b.Down(key);
        // Ten more frames with the key down show that the sound lasts as long as the key and is
        // not just started by the press.
        b.scene.Step(10);
        EXPECT_TRUE(source.isPlaying());
        b.Up(key);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST(ControlBindings, PowerKeysHoldTheSliderAndBrakingLastsOnlyWhileHeld) {
    Bindings b;
    // W and the up arrow do the same thing: 0.15 plus two steps of 0.05 is 0.25. The slider stays
    // there after release, unlike in the brake band.
    b.Tap(KeyCode::W);
    b.Tap(KeyCode::UpArrow);
    EXPECT_NEAR(b.Power(), 0.25f, 1e-5f);

    // Held, S repeats down to the notch and stops there.
    b.Down(KeyCode::S);
    EXPECT_TRUE(InputController::sliderPressed);
    // Sixty frames are far more than the two steps from 0.25 to 0.15 need, so a repeat that ran
    // through the notch would show up here.
    b.scene.Step(60);
    EXPECT_NEAR(b.Power(), 0.15f, 1e-5f);
    b.Up(KeyCode::S);
    // A fresh press goes into the brake band, as long as the key is held.
    b.Down(KeyCode::S);
    EXPECT_NEAR(b.Power(), 0.10f, 1e-5f);
    EXPECT_LT(b.layout.Train()->power, 0.0f);
    b.Up(KeyCode::S);
    // Releasing the key below the notch lets the slider return to neutral.
    b.scene.Step(2);
    EXPECT_FALSE(InputController::sliderPressed);
    EXPECT_NEAR(b.Power(), 0.15f, 1e-5f);

    // Space goes to the very bottom of the brake band at once, with no stepping, and also returns
    // to neutral on release.
    b.Down(KeyCode::Space);
    b.scene.Step(5);
    EXPECT_EQ(b.Power(), 0.0f);
    b.Up(KeyCode::Space);
    b.scene.Step(2);
    EXPECT_NEAR(b.Power(), 0.15f, 1e-5f);
}

TEST(ControlBindings, GamepadDrivesThroughTheSameControls) {
    Bindings b;
    // Triggers set the slider directly: fully pulled, the right one gives 1 and the left one 0.
    // Letting go returns to 0.15, even from the driving side, where the keys would have kept their
    // value.
    b.Trigger(GamepadAxis::RightTrigger, 1.0f);
    EXPECT_EQ(b.Power(), 1.0f);
    EXPECT_TRUE(InputController::sliderPressed);
    b.Trigger(GamepadAxis::RightTrigger, 0.0f);
    EXPECT_NEAR(b.Power(), 0.15f, 1e-5f);
    EXPECT_FALSE(InputController::sliderPressed);
    b.Trigger(GamepadAxis::LeftTrigger, 1.0f);
    EXPECT_EQ(b.Power(), 0.0f);
    b.Trigger(GamepadAxis::LeftTrigger, 0.0f);

    b.Pad(GamepadButton::South, true);
    EXPECT_TRUE(b.main().sound_train_horn1->isPlaying());
    b.Pad(GamepadButton::South, false);
    EXPECT_FALSE(b.main().sound_train_horn1->isPlaying());
    b.PadTap(GamepadButton::East);
    EXPECT_LT(b.layout.Train()->direction, 0.0f);
    b.PadTap(GamepadButton::West);
    EXPECT_EQ(b.main().headlights_phase, 1);
    b.PadTap(GamepadButton::Start);
    EXPECT_TRUE(MainGameplay::paused);
}

// With a panel up the dashboard is out of reach: keys for hidden or covered controls do nothing, and the back key
// answers the panel.
TEST(ControlBindings, PanelsTakeTheKeysFromTheDashboard) {
    Bindings b;
    b.Tap(KeyCode::Escape);
    ASSERT_TRUE(MainGameplay::paused);
    b.Down(KeyCode::H);
    EXPECT_FALSE(b.main().sound_train_horn1->isPlaying());
    b.Up(KeyCode::H);
    b.Tap(KeyCode::W);
    EXPECT_NEAR(b.Power(), 0.15f, 1e-5f);
    b.Tap(KeyCode::Escape);
    EXPECT_FALSE(MainGameplay::paused);
    // The doors button shows only at a stop.
    b.Tap(KeyCode::D);
    EXPECT_FALSE(b.main().doors_open);
    // The dashboard is back, so D did nothing because its own button is hidden and not because a
    // panel was in the way.
    EXPECT_TRUE(b.main().Panel_Bottom->active);

    // The station point dims the dashboard: still on screen, but covered.
    b.main().Panel_StationPoint->Show(false);
    b.scene.Step(1);
    // The same key is tried under the panel and again after Escape has closed it; only the second
    // press may switch the lights.
    b.Tap(KeyCode::L);
    EXPECT_EQ(b.main().headlights_phase, 0);
    b.Tap(KeyCode::Escape);
    EXPECT_FALSE(b.main().Panel_StationPoint->active);
    b.Tap(KeyCode::L);
    EXPECT_EQ(b.main().headlights_phase, 1);
}

TEST(ControlBindings, EnterAndNumberKeysTakeAJobAndArrowsAnswerTheRouteChoice) {
    Bindings b;
    // With no job list open, the number key has nothing to pick.
    b.Tap(KeyCode::Alpha3);
    EXPECT_FALSE(b.main().current_job);
    // At the job point Enter presses the panel's first button, which opens the list.
    b.main().PointTrainStation(true, 0);
    b.main().Panel_StationPoint->Show(false);
    b.scene.Step(1);
    b.Tap(KeyCode::Return);
    ASSERT_TRUE(b.main().Panel_StationJobs->active);
    b.Tap(KeyCode::Alpha3);
    ASSERT_TRUE(b.main().current_job);
    // Keys count from 1 and the list from 0, so key 3 takes entry 2.
    EXPECT_EQ(b.main().current_job.Get(), b.layout.Station(0).train_jobs[2].Get());

    b.main().current_chooseway = b.layout.MainJunction().zone->GetComponent<Path_choose>();
    b.main().ChoosePath(true);
    b.scene.Step(1);
    b.Tap(KeyCode::LeftArrow);
    EXPECT_FALSE(b.main().Panel_Choose->active);
    EXPECT_TRUE(b.layout.MainJunction().left_guide->activeSelf());
    EXPECT_FALSE(b.layout.MainJunction().right_guide->activeSelf());
    // Once the route is answered, game time has to run at normal speed.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(ControlBindings, DpadAndAPressTheFocusedButtonOfAPanel) {
    Bindings b;
    b.PadTap(GamepadButton::Start);
    ASSERT_TRUE(MainGameplay::paused);
    // The first move shows the focus on the topmost-left button (resume); the next goes right, to the garage.
    auto* bindings = b.main().gameObject().GetComponent<ControlBindings>();
    b.PadTap(GamepadButton::DPadRight);
    ASSERT_NE(bindings->Focused(), nullptr);
    EXPECT_TRUE(bindings->Focused()->pause_btn_resume);
    b.PadTap(GamepadButton::DPadRight);
    ASSERT_NE(bindings->Focused(), nullptr);
    EXPECT_TRUE(bindings->Focused()->trains_garage);
    EXPECT_TRUE(bindings->focus_frame->gameObject().activeSelf());
    b.PadTap(GamepadButton::DPadLeft);
    EXPECT_TRUE(bindings->Focused()->pause_btn_resume);
    // Focus went back to resume above, so it is moved to the garage again before South presses it.
    b.PadTap(GamepadButton::DPadRight);
    b.PadTap(GamepadButton::South);
    EXPECT_TRUE(b.main().Panel_Garage->active);
    // B goes back: from the garage to the pause menu, from there into the game.
    b.PadTap(GamepadButton::East);
    EXPECT_FALSE(b.main().Panel_Garage->active);
    EXPECT_TRUE(b.main().Panel_Pause->active);
    b.PadTap(GamepadButton::East);
    EXPECT_FALSE(MainGameplay::paused);
    EXPECT_TRUE(b.main().Panel_Bottom->active);
}

TEST(ControlBindings, F11AsksForFullScreenAndKeepsTheRenderSize) {
    Bindings b;
    // A windowed size of 640 by 360 against a 1280 by 720 surface gives a scene scale of 0.5,
    // which must survive the switch to full screen.
    Screen::SetResolution(640, 360, false);
    const bool before = Screen::fullScreen();
    b.Tap(KeyCode::F11);
    // Compared with the value read beforehand, so the test does not depend on which mode the
    // process started in.
    EXPECT_NE(Screen::fullScreen(), before);
    EXPECT_FLOAT_EQ(QualitySettings::SceneScale(1280, 720), 0.5f) << "the game's render size was lost";
}

} // namespace
} // namespace rh
