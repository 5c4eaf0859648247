/*
 * Checks the slider's value rules, its change notifications and its response to a scripted finger.
 * The first tests set values directly, the drag test plays an input script frame by frame, and the
 * last asks which value a screen point stands for. A counter hooked to the change event is shared
 * by the fixture, so a test that needs a fresh count resets it.
 */
#include "UiFixture.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"

namespace rh {
namespace {

using test::PressJournal;

struct SliderTest : test::UiFixture {
    // 400 reference pixels wide, centred: its left end is at screen x 440.
    Slider& slider = Add<Slider>("power_slider", {0, 0}, {400, 40});
    int changes = 0;

    SliderTest() {
        slider.on_change.Add([this] { ++changes; });
    }
    // Turns a fraction of the bar into a screen point: 0.5 and 0.5 give its centre, (640, 360).
    // Fractions outside 0 to 1 give points off the bar.
    static Vector2 AtFraction(float x, float y = 0.5f) { return {440.0f + 400.0f * x, 340.0f + 40.0f * y}; }
};

TEST_F(SliderTest, StepsSnapToEvenlySpacedValuesIncludingTheEnds) {
    struct Row {
        int steps;
        float set;
        float expected;
    };
    // With n steps the values lie 1 / (n - 1) apart, and 0 or 1 steps mean no snapping. For 5
    // steps, 0.63 × 4 = 2.52 rounds to 3 and gives 0.75; for 4 steps, 0.5 × 3 = 1.5 rounds up to 2
    // and gives 2/3.
    const std::vector<Row> rows = {
        {0, 0.37f, 0.37f}, {0, -0.5f, 0.0f},  {0, 1.5f, 1.0f},        {1, 0.4f, 0.4f},
        {2, 0.49f, 0.0f},  {2, 0.51f, 1.0f},  {3, 0.3f, 0.5f},        {3, 0.8f, 1.0f},
        {5, 0.6f, 0.5f},   {5, 0.63f, 0.75f}, {4, 0.5f, 2.0f / 3.0f}, // a tie rounds up
    };
    for (const Row& row : rows) {
        // Snapping is off while the value returns to 0, so every row starts from the same state.
        slider.SetNumberOfSteps(0);
        slider.SetValue(0.0f);
        slider.SetNumberOfSteps(row.steps);
        slider.SetValue(row.set);
        EXPECT_FLOAT_EQ(slider.value(), row.expected) << row.steps << " steps, set " << row.set;
    }

    slider.SetNumberOfSteps(0);
    slider.SetValue(0.4f);
    slider.SetNumberOfSteps(3);
    EXPECT_FLOAT_EQ(slider.value(), 0.5f) << "new steps snap the present value";
}

TEST_F(SliderTest, NotifiesOnlyWhenTheValueReallyChanges) {
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    EXPECT_EQ(changes, 1);
    slider.SetNumberOfSteps(5); // 0.5 is a step: no change
    slider.SetValue(0.52f);     // snaps back to 0.5
    // Snapping comes before the comparison with the old value, so a small move within one step
    // stays silent.
    EXPECT_EQ(changes, 1);
    slider.SetValue(2.0f);
    slider.SetValue(3.0f); // clamped to the same 1
    EXPECT_EQ(changes, 2);
    slider.SetNumberOfSteps(0);
    slider.SetValue(0.15f);
    EXPECT_EQ(changes, 3);
}

TEST_F(SliderTest, DragFollowsTheFingerPastTheEndsAndReportsTheRelease) {
    std::vector<std::string> journal;
    slider.gameObject().AddComponent<PressJournal>(journal);
    int finished = 0;
    slider.on_drag_finished.Add([&finished] { ++finished; });

    // The finger covers 1.25 of the bar in 5 frames, so the value grows by 0.25 a frame: 0.25 at
    // frame 2, 0.75 at frame 4 and the end at frame 7.
    script.Drag(0, AtFraction(0.25f), AtFraction(1.5f, 3.0f), 2, 7); // ends far above and right of the bar
    scene.Step(2);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f) << "the press sets the value at the finger";
    EXPECT_EQ(journal, (std::vector<std::string>{"power_slider.press"}));
    scene.Step(2);
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    scene.Step(3);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"power_slider.press", "power_slider.release"}))
        << "a release off the bar gives no click";
    EXPECT_EQ(changes, 4) << "0.25, 0.5, 0.75, 1 (the last frames clamp to 1)";

    // With steps the drag moves in notches and notifies once per notch.
    slider.SetNumberOfSteps(3);
    slider.SetValue(0.0f);
    // Reset after the value is set back to 0, since that counts as a change too.
    changes = 0;
    // Runs from the next frame to the tenth from now, which the ten steps below cover completely.
    // The value passes 0.5 and 1, hence two changes.
    script.Drag(0, AtFraction(0.0f), AtFraction(1.0f), Frame(), Frame(10));
    scene.Step(10);
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST_F(SliderTest, FillDirectionSetsWhichEndIsZero) {
    struct Row {
        FillDirection direction;
        Vector2 point;
        float expected;
    };
    // The bar now spans y 160 to 560, so a point at y 260 lies a quarter of the way up, just as x
    // 540 lies a quarter of the way from the left.
    slider.height = 400; // square, so both axes can be tried
    const std::vector<Row> rows = {
        {FillDirection::LeftToRight, {540, 360}, 0.25f},
        {FillDirection::RightToLeft, {540, 360}, 0.75f},
        {FillDirection::BottomToTop, {640, 260}, 0.25f},
        {FillDirection::TopToBottom, {640, 260}, 0.75f},
    };
    for (const Row& row : rows) {
        slider.fill_direction = row.direction;
        EXPECT_FLOAT_EQ(slider.ValueAt(row.point), row.expected) << static_cast<int>(row.direction);
    }
}

} // namespace
} // namespace rh
