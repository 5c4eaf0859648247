/*
 * Checks the down, held and up states of keys and gamepad buttons frame by frame. A test scripts
 * its events for numbered frames, then ExpectFrames steps the scene once per expected entry and
 * compares all three states together. The first entry therefore describes frame 1, and a list must
 * start with the quiet frames before the first event.
 */
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace rh {
namespace {

struct KeyEdges {
    bool down;
    bool held;
    bool up;
    bool operator==(const KeyEdges&) const = default;
};

// Lets a failed comparison print the three states by name.
std::ostream& operator<<(std::ostream& out, const KeyEdges& edges) {
    return out << "{down " << edges.down << ", held " << edges.held << ", up " << edges.up << "}";
}

KeyEdges Edges(KeyCode key) {
    // The order must match the members of KeyEdges: down, held, up.
    return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)};
}

struct InputKeyTest : ::testing::Test {
    TestScene scene;
    InputScript& script = Input::Script();

    void ExpectFrames(KeyCode key, const std::vector<KeyEdges>& frames) {
        for (const KeyEdges& expected : frames) {
            scene.Step();
            EXPECT_EQ(Edges(key), expected) << "frame " << Time::frameCount();
        }
    }
};

TEST_F(InputKeyTest, DownHeldAndUpEdges) {
    script.KeyDown(KeyCode::Escape, 2);
    script.KeyDown(KeyCode::Escape, 3); // the device's auto-repeat gives no second edge
    script.KeyUp(KeyCode::Escape, 4);
    script.KeyUp(KeyCode::Escape, 5); // a stray release of a key that is up
    // Escape is scripted but kBackKey is read, so this also requires the two to be the same key.
    // In the release frame up is true and held is already false.
    ExpectFrames(kBackKey, {
                               {false, false, false},
                               {true, true, false},
                               {false, true, false},
                               {false, false, true},
                               {false, false, false},
                           });
}

TEST_F(InputKeyTest, PressAndReleaseBetweenTwoFramesIsSeenInBoth) {
    script.KeyDown(KeyCode::R, 2);
    script.KeyUp(KeyCode::R, 2);
    script.KeyDown(KeyCode::R, 2); // pressed twice between frames: the second press comes after the release
    // One frame shows at most one change of a key, so events that do not fit wait for the next
    // frame: press in 2, release in 3, second press in 4. Nothing releases that one, so the key is
    // still held in 5 and anyKey is true afterwards.
    ExpectFrames(KeyCode::R, {
                                 {false, false, false},
                                 {true, true, false},
                                 {false, false, true},
                                 {true, true, false},
                                 {false, true, false},
                             });
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::GetKey(KeyCode::F11));
}

TEST_F(InputKeyTest, FocusLossReleasesHeldKeysAndButtons) {
    script.KeyDown(KeyCode::Space, 1);
    script.At(1, InputEvent::GamepadButtonDown(GamepadButton::South));
    // No release is scripted for the key or the button. The loss of focus itself must produce
    // their up edges, in the frame it arrives, or both would stay held.
    script.At(3, InputEvent::FocusLost());
    scene.Step(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    scene.Step();
    EXPECT_EQ(Edges(KeyCode::Space), (KeyEdges{false, false, true}));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::anyKey());
}

} // namespace
} // namespace rh
