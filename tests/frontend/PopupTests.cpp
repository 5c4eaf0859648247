/*
 * Checks the popup's life cycle by driving it one frame at a time against a real label. The rig
 * wires label and colours into the popup and starts with the label object inactive. Go fills the
 * label and switches it on; the frames that follow raise it, then hide it and clear the go flag,
 * which the tests poll to know that a message is over. A message sent during another waits in a
 * single slot.
 */
#include "frontend/Popup.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace rh {
namespace {

const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

struct PopupRig {
    TestScene scene;
    GameObject& label_object = scene.Create("PopupLabel");
    Label& label = label_object.AddComponent<Label>();
    Popup& popup = scene.Create("Popup").AddComponent<Popup>();

    PopupRig() {
        popup.popup = &label;
        popup.green = kGreen;
        popup.red = kRed;
        popup.blue = kBlue;
        // Hidden before the first frame, so a label found active later was switched on by Go.
        label_object.SetActive(false);
        scene.Step();
    }

    /// Runs until the current message has vanished; the frames it took.
    int RunMessage() {
        int frames = 0;
        // The cap ends the loop if go stays set, so a stuck popup fails the test's later checks
        // instead of hanging it.
        while (popup.go && frames < 2000) {
            scene.Step();
            ++frames;
        }
        return frames;
    }
};

TEST(Popup, ColourCodes) {
    const struct {
        int code;
        // 1 is green and 0 is red; 2 and the unlisted -1 both come out blue.
        Color colour;
    } cases[] = {{1, kGreen}, {0, kRed}, {2, kBlue}, {-1, kBlue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        PopupRig rig;
        rig.popup.Go("Job taken", c.code);
        EXPECT_EQ(rig.label.color, c.colour);
        EXPECT_EQ(rig.label.text(), "Job taken");
        EXPECT_TRUE(rig.label_object.activeSelf());
    }
}

TEST(Popup, MessageSwellsRisesAndVanishes) {
    PopupRig rig;
    rig.popup.Go("+500 XP", 1);
    bool rose = false;
    float last_height = 0.0f;
    while (rig.popup.go) {
        rig.scene.Step();
        const float height = rig.label_object.transform().Position().y;
        if (rig.popup.go_up) {
            rose = true;
            EXPECT_GE(height, last_height);
            EXPECT_GT(rig.label_object.transform().LocalScale().x, rig.popup.target_scale - 0.5f);
        }
        last_height = height;
        ASSERT_LT(Time::frameCount(), 2000);
    }
    EXPECT_TRUE(rose);
    EXPECT_FALSE(rig.popup.go_up);
    EXPECT_FALSE(rig.label_object.activeSelf());
    EXPECT_EQ(rig.label_object.transform().Position(), Vector3(0.0f));
    EXPECT_EQ(rig.label_object.transform().LocalScale(), Vector3(1.2f, 1.2f, 0.0f));
}

TEST(Popup, QueueOfOneKeepsTheLatestMessage) {
    PopupRig rig;
    rig.popup.Go("first", 1);
    rig.popup.Go("second", 0);
    // Takes the waiting place of "second", which is why the text goes from "first" straight to
    // "third".
    rig.popup.Go("third", 2);
    EXPECT_EQ(rig.label.text(), "first");
    ASSERT_TRUE(rig.scene.RunUntil([&] { return rig.label.text() != "first"; }, 2000));
    EXPECT_TRUE(rig.popup.go) << "the queued message follows in the frame the first one vanished";
    EXPECT_EQ(rig.label.text(), "third");
    EXPECT_EQ(rig.label.color, kBlue);
    EXPECT_TRUE(rig.label_object.activeSelf());
    rig.RunMessage();
    EXPECT_FALSE(rig.popup.go);
    EXPECT_FALSE(rig.popup.isNext);
    EXPECT_FALSE(rig.label_object.activeSelf());
}

} // namespace
} // namespace rh
