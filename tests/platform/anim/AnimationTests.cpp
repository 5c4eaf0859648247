/*
 * Tests clip playback from single tracks up to whole clips on a small hierarchy. A clip is added
 * to the Animation on the root, started by name or as the default clip, and advanced by stepping
 * the scene. Its tracks then reach child transforms through paths and component floats through
 * registered names, while its events call methods through a component's invoke table. Most clips
 * last one second at 60 frames a second, so a pose can be worked out directly from the number of
 * frames.
 */
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace rh {
namespace {

// Stands in for a game component: alpha is a target for a float track and reached counts the calls
// made by animation events.
class Fader : public Component {
public:
    float alpha = 1.0f;
    int reached = 0;
    void Reached() { ++reached; }
    const InvokeTable* GetInvokeTable() const override {
        // Links the event's text name to the method. The table is static, so it is built once and
        // shared by all instances.
        static const InvokeTable table = InvokeTable::Of<Fader>({{"Reached", &Fader::Reached}});
        return &table;
    }
};

// Moves x from 0 to 1 in one second, so the door's x equals the fraction of the pass that has been
// played.
std::shared_ptr<AnimationClip> Slide(const char* name, const char* path, WrapMode wrap = WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>(name, wrap);
    clip->Position(path, {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}});
    return clip;
}

struct AnimationTest : ::testing::Test {
    TestScene scene;
    GameObject& wagon = scene.Create("Vagon");
    // Clip paths are made of these names and start below the object that holds the Animation,
    // hence "Body/Door_L" without "Vagon".
    GameObject& body = scene.Create("Body", &wagon.transform());
    GameObject& door = scene.Create("Door_L", &body.transform());
    Animation& animation = wagon.AddComponent<Animation>();

    float DoorX() const { return door.transform().LocalPosition().x; }
};

TEST(AnimationTrack, InterpolatesByItsMode) {
    // Smooth eases as t*t*(3-2t): at 0.25 that is 0.0625 * 2.5 = 0.15625, times 10 gives 1.5625.
    // Constant keeps the first key's value until the next key is reached, and times outside the
    // keys take the nearest end's value.
    const struct {
        Interpolation interpolation;
        float at;
        float expected;
    } rows[] = {
        {Interpolation::Linear, 0.25f, 2.5f}, {Interpolation::Smooth, 0.25f, 1.5625f},
        {Interpolation::Smooth, 0.5f, 5.0f},  {Interpolation::Constant, 0.75f, 0.0f},
        {Interpolation::Linear, -1.0f, 0.0f}, {Interpolation::Linear, 2.0f, 10.0f},
    };
    for (const auto& row : rows) {
        const AnimationTrack track{"",
                                   AnimatedProperty::LocalPosition,
                                   {},
                                   row.interpolation,
                                   {{0.0f, Vector3(0.0f)}, {1.0f, Vector3(10.0f)}}};
        EXPECT_NEAR(track.Evaluate(row.at).y, row.expected, 1e-5f)
            << static_cast<int>(row.interpolation) << " at " << row.at;
    }
}

TEST_F(AnimationTest, ClipMovesTheChildItsPathNames) {
    animation.AddClip(Slide("open", "Body/Door_L"));
    ASSERT_TRUE(animation.Play("open"));
    scene.Step(30);
    EXPECT_NEAR(DoorX(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(body.transform().LocalPosition().x, 0.0f);
    EXPECT_TRUE(animation.IsPlaying("open"));
    scene.Step(30);
    EXPECT_FALSE(animation.isPlaying()) << "a clip that does not loop stops at its end";
    EXPECT_FLOAT_EQ(DoorX(), 1.0f) << "and leaves its last pose";
    scene.Step(30);
    EXPECT_FLOAT_EQ(DoorX(), 1.0f);
}

TEST_F(AnimationTest, WrapModeDecidesWhatHappensAfterTheEnd) {
    const struct {
        WrapMode wrap;
        bool playing;
        float door_x;
    } rows[] = {
        {WrapMode::Once, false, 1.0f},
        {WrapMode::Loop, true, 0.5f},
        {WrapMode::PingPong, true, 0.5f},
        {WrapMode::ClampForever, true, 1.0f},
    };
    for (const auto& row : rows) {
        // Each row reuses the name "walk", so it passes only if the newly added clip takes the
        // place of the previous one.
        animation.AddClip(Slide("walk", "Body/Door_L", row.wrap));
        // Clears the pose left by the row before, which could otherwise pass for this row's
        // result.
        door.transform().SetLocalPosition(Vector3(0.0f));
        animation.Play("walk");
        // Loop wraps 1.5 s to 0.5 s, while PingPong is half-way back from 1, so both put the door
        // at 0.5. ClampForever stays at 1 and still counts as playing.
        scene.Step(90); // 1.5 passes
        EXPECT_EQ(animation.IsPlaying("walk"), row.playing) << static_cast<int>(row.wrap);
        EXPECT_NEAR(DoorX(), row.door_x, 1e-4f) << static_cast<int>(row.wrap);
        animation.Stop();
    }
}

TEST_F(AnimationTest, PlayByNameKeepsARunningClipAndStopRewinds) {
    LogCapture log;
    animation.AddClip(Slide("sliding_gate", "Body/Door_L"));
    EXPECT_FALSE(animation.Play("open fast"));
    EXPECT_TRUE(log.Contains("Animation on \"Vagon\": no clip \"open fast\""));

    animation.Play("sliding_gate");
    scene.Step(30);
    // Playing the running clip again does not restart it: 30 + 15 frames make 45, or 0.75 of the
    // clip. A restart would show 0.25.
    animation.Play("sliding_gate");
    scene.Step(15);
    EXPECT_NEAR(animation.GetState("sliding_gate")->normalizedTime(), 0.75f, 1e-4f);
    animation.Stop();
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_DOUBLE_EQ(animation.GetState("sliding_gate")->time, 0.0);
    animation.Play("sliding_gate");
    scene.Step(15);
    EXPECT_NEAR(DoorX(), 0.25f, 1e-4f);

    Time::SetTimeScale(0.0f);
    scene.Step(30);
    EXPECT_NEAR(DoorX(), 0.25f, 1e-4f) << "a frozen game holds its clips";
}

TEST_F(AnimationTest, CrossFadeBlendsIntoTheNewClipAndStopsTheOld) {
    auto stand = std::make_shared<AnimationClip>("stand", WrapMode::Loop);
    // Both clips hold a constant x, 0 here and 10 in the other, so the door's x directly shows the
    // weight of the new clip.
    stand->Position("Body/Door_L", {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 0}}});
    auto walk = std::make_shared<AnimationClip>("Michael", WrapMode::Loop);
    walk->Position("Body/Door_L", {{0.0f, {10, 0, 0}}, {1.0f, {10, 0, 0}}});
    animation.AddClip(stand);
    animation.AddClip(walk);
    animation.Play("stand");
    scene.Step(1);

    animation.CrossFade("Michael", 0.5f);
    // 15 of the fade's 30 frames give equal weights: 0 * 0.5 + 10 * 0.5 = 5.
    scene.Step(15);
    EXPECT_NEAR(DoorX(), 5.0f, 1e-3f);
    EXPECT_TRUE(animation.IsPlaying("stand"));
    scene.Step(15);
    EXPECT_FALSE(animation.IsPlaying("stand"));
    EXPECT_TRUE(animation.IsPlaying("Michael"));
    EXPECT_NEAR(DoorX(), 10.0f, 1e-4f);
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyWithRotationAndBoundFloats) {
    // A float track knows its target by this name alone, so the name has to be registered before
    // the clip plays.
    AnimatedProperties::Register<Fader>("Fader.alpha", &Fader::alpha);
    Fader& fader = body.AddComponent<Fader>();
    auto wiggle = std::make_shared<AnimationClip>("RewardVideoButtonWiggle");
    wiggle->EulerAngles("Body", {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}})
        .Float("Body", "Fader.alpha", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    // Assigning the default clip is enough; Play is not called anywhere in this test.
    animation.clip = wiggle;
    scene.Step(30);
    EXPECT_NEAR(body.transform().LocalEulerAngles().y, 45.0f, 1e-2f);
    EXPECT_NEAR(fader.alpha, 0.5f, 1e-4f);
}

TEST_F(AnimationTest, EventsFireOncePerPassThroughTheirMoment) {
    Fader& fader = wagon.AddComponent<Fader>();
    auto loop = std::make_shared<AnimationClip>("loop", WrapMode::Loop);
    // The clip has no tracks, so its length is set explicitly.
    loop->SetLength(0.5f);
    loop->Event(0.0f, "Reached").Event(0.25f, "Reached");
    animation.AddClip(loop);
    animation.Play("loop");
    scene.Step(1);
    EXPECT_EQ(fader.reached, 1) << "an event at the very start fires on the first step";
    scene.Step(88); // to just short of 1.5 s: starts at 0, 0.5 and 1.0; middles at 0.25, 0.75 and 1.25
    EXPECT_EQ(fader.reached, 6);

    LogCapture log;
    // Added while the clip is running. The next 60 frames cover two passes of 0.5 s and so reach
    // 0.4 twice, yet the missing method is logged once.
    loop->Event(0.4f, "Missing");
    scene.Step(60);
    EXPECT_EQ(log.Count("no component has \"Missing\" for an animation event"), 1);
}

TEST_F(AnimationTest, BadTracksAreLoggedOnceAndSkipped) {
    LogCapture log;
    auto clip = std::make_shared<AnimationClip>("broken");
    // The first track names a child that does not exist. The second has an empty path, meaning the
    // Animation's own object, and a property that was not registered.
    clip->Position("Body/Door_R", {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}})
        .Float("", "Nothing.alpha", {{0.0f, 0.0f}, {1.0f, 1.0f}})
        .Position("Body/Door_L", {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}});
    animation.AddClip(clip);
    animation.Play("broken");
    // The bad tracks come up again in each of these 30 frames, so a count of one shows that the
    // message is not repeated per frame.
    scene.Step(30);
    EXPECT_EQ(log.Count("\"Body/Door_R\", which is not below it"), 1);
    EXPECT_EQ(log.Count("\"Nothing.alpha\", which is no known property"), 1);
    EXPECT_NEAR(DoorX(), 0.5f, 1e-4f) << "the good track still plays";
}

} // namespace
} // namespace rh
