/*
 * Tests how touches and the mouse become presses, releases and clicks on buttons. A test adds
 * widgets to the fixture's UI, schedules input for numbered frames in the script, advances the
 * scene with Step, and compares the collected journal or asks HitTest which widget is on top.
 * Buttons made by AddButton report each event twice, through their own handlers and through a
 * component on the same object, so the journal shows the order of both routes. Input must be
 * scheduled before the step that reaches its frame.
 */
#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"

#include <functional>
#include <stdexcept>

namespace rh {
namespace {

using test::PressJournal;
using Journal = std::vector<std::string>;

struct ButtonTest : test::UiFixture {
    Journal journal;

    /// A button whose own notifications and whose object's press handler both write to the journal.
    Button& AddButton(const std::string& name, Vector2 position, Vector2 size = {100, 60}) {
        Button& button = Add<Button>(name, position, size);
        // One handler serves both directions: true is logged as ".on_press" and false as
        // ".on_release". The name is captured by copy because the handler outlives this call.
        button.on_press.Add(
            [this, name](bool down) { journal.push_back(name + (down ? ".on_press" : ".on_release")); });
        button.on_click.Add([this, name] { journal.push_back(name + ".on_click"); });
        button.gameObject().AddComponent<PressJournal>(journal);
        return button;
    }
};

TEST_F(ButtonTest, PressReleaseAndClickArriveInOrder) {
    Button& horn = AddButton("horn", {0, 0});
    // Frames count from 1, so input for frame 3 is still unseen after Step(2) and arrives with the
    // next step.
    script.TouchDown(0, CenterOf(horn), 3);
    script.TouchUp(0, 10);

    scene.Step(2);
    EXPECT_TRUE(journal.empty());
    scene.Step();
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press"}));
    EXPECT_TRUE(horn.IsPressed());
    EXPECT_EQ(UiRoot::selectedObject(), &horn.gameObject());

    // Frames 4 to 9 pass with the finger down; the lift is due in frame 10.
    scene.Step(6);
    EXPECT_EQ(journal.size(), 2u) << "holding still reports nothing";
    scene.Step();
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press", "horn.on_release", "horn.release", "horn.on_click",
                                "horn.click"}));
    EXPECT_FALSE(horn.IsPressed());

    UiRoot::SetSelectedObject(nullptr);
    EXPECT_EQ(UiRoot::selectedObject(), nullptr);
}

TEST_F(ButtonTest, ReleaseGoesToThePressedButtonWhereverTheFingerIs) {
    Button& horn = AddButton("horn", {-200, 0});
    Button& other = AddButton("bell", {200, 0});
    // Slides off the horn, across the bell, and lifts on the bell.
    script.Drag(0, CenterOf(horn), CenterOf(other), 2, 6);
    scene.Step(6);
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press", "horn.on_release", "horn.release"}))
        << "no click after a release outside, and the bell hears nothing";

    journal.clear();
    // Script frames are absolute, so input added after some steps is placed with Frame(), relative
    // to the present one. The second finger starts at offset 5, after the first has lifted at
    // offset 3.
    script.Drag(0, CenterOf(horn), CenterOf(horn) + Vector2(400, 0), Frame(), Frame(3));
    script.Drag(1, CenterOf(horn) + Vector2(0, 200), CenterOf(horn), Frame(5), Frame(8));
    scene.Step(8);
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press", "horn.on_release", "horn.release"}))
        << "a finger that lands beside a button and slides onto it presses nothing";
}

TEST_F(ButtonTest, DisabledButtonTakesNoPressAndLetsItThrough) {
    Button& below = AddButton("below", {0, 0}, {300, 200});
    Button& disabled = AddButton("disabled", {0, 0});
    // Both buttons share a centre and this one was added later, so it lies on top. The press has
    // to pass through it to reach the button below.
    disabled.SetIsEnabled(false);
    script.Tap(0, CenterOf(disabled), 2);
    scene.Step(3);
    EXPECT_EQ(journal, (Journal{"below.on_press", "below.press", "below.on_release", "below.release", "below.on_click",
                                "below.click"}));

    // Disabled while held: the release still comes so nothing stays held, but there is no click.
    journal.clear();
    // 120 to the right of the centre is outside the disabled button, which reaches 50, but inside
    // the lower one, which reaches 150.
    script.TouchDown(0, CenterOf(below) + Vector2(120, 0), Frame());
    scene.Step();
    below.SetIsEnabled(false);
    script.TouchUp(0, Frame());
    scene.Step();
    EXPECT_EQ(journal, (Journal{"below.on_press", "below.press", "below.on_release", "below.release"}));
}

TEST_F(ButtonTest, TopmostShownWidgetTakesThePress) {
    struct Case {
        const char* name;
        // Changes the common layout for one case. In the untouched layout the second button wins,
        // so a case that expects "first" proves that its change had an effect.
        std::function<void(Button& first, Button& second, Sprite& backdrop)> arrange;
        const char* expected; // the name of the object that takes the press
    };
    const std::vector<Case> cases = {
        {"the later sibling lies on top", [](Button&, Button&, Sprite&) {}, "second"},
        {"a higher depth wins over order", [](Button& first, Button&, Sprite&) { first.depth = 1; }, "first"},
        {"an inactive button is not there",
         [](Button&, Button& second, Sprite&) { second.gameObject().SetActive(false); }, "first"},
        {"a transparent panel hides its button",
         [](Button&, Button& second, Sprite&) { second.ParentWidget()->SetAlpha(0.0f); }, "first"},
        {"a button scaled to nothing is not there",
         [](Button&, Button& second, Sprite&) { second.transform().SetLocalScale(Vector3(0.0f)); }, "first"},
        {"a catching backdrop on top swallows it",
         [](Button&, Button&, Sprite& backdrop) {
             backdrop.catches_pointer = true;
             backdrop.depth = 5;
         },
         "backdrop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& group = scene.Create("group", &root_object.transform());
        group.AddComponent<Widget>();
        Button& first = Add<Button>("first", {0, 0}, {100, 60}, &group.transform());
        // The second button has a parent widget of its own, so the transparency case can hide it
        // through that parent without touching the first.
        GameObject& holder = scene.Create("holder", &group.transform());
        holder.AddComponent<Widget>();
        Button& second = Add<Button>("second", {10, 0}, {100, 60}, &holder.transform());
        Sprite& backdrop = Add<Sprite>("backdrop", {0, 0}, {1280, 720}, &group.transform());
        // The backdrop covers the whole area but starts behind both buttons. Only the last case
        // raises it and makes it catch the pointer.
        backdrop.depth = -1;
        c.arrange(first, second, backdrop);

        // The point is 5 to the right of the centre (640, 360) of the 1280 by 720 area. There the
        // first button, from -50 to 50, and the second, from -40 to 60, overlap, so only the
        // stacking rules decide.
        const Widget* hit = ui.HitTest({645, 360});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject().Name(), c.expected);
        // The group takes all the widgets of this case with it. They have to be gone before the
        // next case builds the same layout in the same place.
        Destroy(&group);
        scene.Step();
    }
}

TEST_F(ButtonTest, HeldButtonThatIsHiddenIsReleasedAtOnce) {
    Button& horn = AddButton("horn", {0, 0});
    script.TouchDown(0, CenterOf(horn), 2);
    // The lift is due in frame 8, well after the button is hidden following frame 3. The release
    // in the journal after frame 4 therefore comes from the hiding.
    script.TouchUp(0, 8);
    scene.Step(3);
    horn.gameObject().SetActive(false); // the pause panel replaced the dashboard
    scene.Step();
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press", "horn.on_release", "horn.release"}));
    horn.gameObject().SetActive(true);
    // Runs frames 5 to 9 with the button shown again, so the lift in frame 8 happens over a
    // visible button that is no longer pressed.
    scene.Step(5);
    EXPECT_EQ(journal.size(), 4u) << "the finger's later lift reports nothing more";
}

TEST_F(ButtonTest, EachFingerPressesItsOwnWidget) {
    Button& horn = AddButton("horn", {-200, 0});
    Button& doors = AddButton("doors", {200, 0});
    script.TouchDown(0, CenterOf(horn), 2);
    script.TouchDown(1, CenterOf(doors), 3);
    script.TouchDown(2, CenterOf(horn) + Vector2(10, 0), 4); // a second finger on the held horn
    script.TouchUp(1, 5);
    script.TouchUp(2, 6);
    script.TouchUp(0, 7);
    scene.Step(7);
    // Two fingers touched the horn, yet it reports one press, one release and one click. The doors
    // finish first because their finger lifts in frame 5.
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press", "doors.on_press", "doors.press", "doors.on_release",
                                "doors.release", "doors.on_click", "doors.click", "horn.on_release", "horn.release",
                                "horn.on_click", "horn.click"}));
}

TEST_F(ButtonTest, MouseWorksAlsoWhenItIsNotAFinger) {
    // With this off the mouse produces no touches, as the touch count below confirms, so the press
    // has to arrive through the mouse itself.
    Input::State().mouse_as_touch = false;
    Button& horn = AddButton("horn", {0, 0});
    script.MouseMove(CenterOf(horn), {0, 0}, 2);
    script.KeyDown(KeyCode::Mouse0, 2);
    // 300 to the right is far outside the button, which reaches 50 from its centre. The release
    // therefore brings no click.
    script.MouseMove(CenterOf(horn) + Vector2(300, 0), {300, 0}, 3);
    script.KeyUp(KeyCode::Mouse0, 4);
    scene.Step(4);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(journal, (Journal{"horn.on_press", "horn.press", "horn.on_release", "horn.release"}));
}

class Session : public Component {
public:
    int paused = 0;
    void Pause() { ++paused; }
    void Fail() { throw std::runtime_error("no train"); }
    // Lists the methods that can be bound by name. The static table is built on the first call and
    // shared by all instances, so the returned pointer stays valid.
    const InvokeTable* GetInvokeTable() const override {
        static const InvokeTable table =
            InvokeTable::Of<Session>({{"Pause", &Session::Pause}, {"Fail", &Session::Fail}});
        return &table;
    }
};

TEST_F(ButtonTest, ClickRunsMethodsBoundByNameAndSurvivesFailures) {
    Button& pause = Add<Button>("Btn_Pause", {0, 0}, {100, 60});
    Session& session = scene.Create("main").AddComponent<Session>();
    LogCapture log;
    // Bound before "Pause", so the exception is thrown first and shows whether the later handler
    // still runs.
    EXPECT_TRUE(pause.on_click.Bind(session, "Fail"));
    EXPECT_TRUE(pause.on_click.Bind(session, "Pause"));
    // An unknown name is refused when binding, with a log line, and not left to fail at the click.
    EXPECT_FALSE(pause.on_click.Bind(session, "Resume"));
    EXPECT_TRUE(log.Contains("Session on \"main\" has no method \"Resume\" to bind"));

    script.Tap(0, CenterOf(pause), 2);
    scene.Step(3);
    EXPECT_EQ(session.paused, 1) << "the failing method before it did not stop it";
    EXPECT_TRUE(log.Contains("Session.Fail on \"main\" failed: no train"));

    Destroy(&session.gameObject());
    script.Tap(0, CenterOf(pause), Frame());
    scene.Step(2);
    // The session is gone, so its counter can no longer be read. The single "failed" line from the
    // first tap shows that the second tap did not call "Fail" again.
    EXPECT_EQ(log.Count("failed"), 1) << "a destroyed target is skipped";
}

} // namespace
} // namespace rh
