/*
 * Checks audio sources, the mixer and the listener without producing sound, using a backend that
 * records voices instead of playing them. A test sets up a source and plays it, then steps the
 * scene so that the mixer advances time, works out gains and passes changes on to the backend.
 * Results are read from both ends: the source's own state and the voice recorded for it. Clips get
 * round lengths, so at 60 frames a second times and frame counts can be worked out by hand.
 */
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

struct AudioTest : ::testing::Test {
    TestScene scene;
    GameObject& camera = scene.Create("Main Camera");
    AudioListener& listener = camera.AddComponent<AudioListener>();
    GameObject& horn_object = scene.Create("horn");
    AudioSource& horn = horn_object.AddComponent<AudioSource>();
    // The cast is not checked at run time. It depends on the test scene's mixer running on the
    // null backend.
    NullAudioBackend& backend = static_cast<NullAudioBackend&>(scene.engine().Service<AudioMixer>().Backend());

    // One second is 60 frames at normal pitch, the figure the frame counts below build on.
    AudioTest() { horn.clip = AudioClip::Create("horn", 1.0f); }

    // Gives null once the backend has dropped the voice, so tests assert on it before reading its
    // fields.
    const NullAudioBackend::Voice* Voice(const AudioSource& source) const { return backend.Find(source.voiceId()); }
    int FramesUntilSilent(AudioSource& source) {
        int frames = 0;
        // The limit keeps a source that does not end from hanging the run; the returned count is
        // then wrong and the test fails.
        while (source.isPlaying() && frames < 1000) {
            scene.Step(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioTest, ClipEndEndsPlayingEvenWhileTheGameIsFrozen) {
    // Sound does not follow the time scale, so the clip still runs through its 60 frames.
    Time::SetTimeScale(0.0f);
    horn.Play();
    scene.Step(59);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_NEAR(horn.time(), 59.0f / 60.0f, 1e-4f);
    ASSERT_NE(Voice(horn), nullptr);
    EXPECT_EQ(Voice(horn)->clip, "horn");
    scene.Step(1);
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_FLOAT_EQ(horn.time(), 0.0f);
    EXPECT_EQ(Voice(horn), nullptr) << "the backend was told to stop";
}

TEST_F(AudioTest, LoopingClipKeepsPlayingOnOneVoice) {
    horn.loop = true;
    horn.Play();
    // 1.5 s of a one-second clip wraps to 0.5 s. The start count below shows that wrapping does
    // not start another voice.
    scene.Step(90);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_NEAR(horn.time(), 0.5f, 1e-4f);
    ASSERT_NE(Voice(horn), nullptr);
    EXPECT_TRUE(Voice(horn)->loop);
    EXPECT_EQ(backend.StartCount(), 1);
    horn.Play();
    scene.Step(1);
    EXPECT_EQ(backend.StartCount(), 2) << "Play starts over";
}

TEST_F(AudioTest, PauseHoldsTimeAndGlobalPauseHoldsAllButExemptSources) {
    // Two seconds leave room for the 1.5 s played in this test, so the source does not end by
    // itself and confuse the pause checks.
    horn.clip = AudioClip::Create("sound_loop_bridge", 2.0f);
    horn.Play();
    scene.Step(30);
    horn.Pause();
    EXPECT_FALSE(horn.isPlaying());
    scene.Step(30);
    EXPECT_NEAR(horn.time(), 0.5f, 1e-4f);
    EXPECT_TRUE(Voice(horn)->paused);
    horn.UnPause();
    scene.Step(30);
    EXPECT_NEAR(horn.time(), 1.0f, 1e-4f);
    EXPECT_FALSE(Voice(horn)->paused);

    GameObject& menu = scene.Create("pause_music");
    AudioSource& music = menu.AddComponent<AudioSource>();
    music.clip = AudioClip::Create("pause_music", 10.0f);
    // Exempts this source from the global pause, as music for a pause menu needs.
    music.ignore_listener_pause = true;
    music.Play();
    // A global pause differs from Pause on a source: isPlaying stays true, while the time stands
    // still and the voice is marked paused.
    AudioListener::SetPause(true);
    scene.Step(30);
    EXPECT_TRUE(horn.isPlaying()) << "a global pause holds the source without stopping it";
    EXPECT_NEAR(horn.time(), 1.0f, 1e-4f);
    EXPECT_TRUE(Voice(horn)->paused);
    EXPECT_NEAR(music.time(), 0.5f, 1e-4f);
    AudioListener::SetPause(false);
    scene.Step(30);
    EXPECT_NEAR(horn.time(), 1.5f, 1e-4f);

    horn.Stop();
    horn.UnPause();
    EXPECT_FALSE(horn.isPlaying()) << "UnPause does not restart a stopped source";
}

TEST_F(AudioTest, PitchIsThePlaybackRate) {
    const struct {
        float pitch;
        // The count is 60 divided by the pitch. Pitch 9 takes 20 frames, not 7, because the rate
        // is limited to 3.
        int frames;
    } rows[] = {{1.0f, 60}, {2.0f, 30}, {0.5f, 120}, {9.0f, 20}};
    for (const auto& row : rows) {
        horn.pitch = row.pitch;
        horn.Play();
        EXPECT_EQ(FramesUntilSilent(horn), row.frames) << "pitch " << row.pitch;
    }
}

TEST_F(AudioTest, ResolverHandsOverTheSoundingClipOfAPlaceholderOnly) {
    // 88200 samples at 44100 a second last 2 s, unlike the one-second placeholder, so the length
    // shows which clip the source holds.
    const auto sounding = AudioClip::FromSamples("horn", std::vector<float>(44100 * 2, 0.1f), 44100);
    int asked = 0;
    scene.engine().Service<AudioMixer>().SetClipResolver([&](const AudioClip& placeholder) {
        // Counts the lookups: one for horn and one for bell. The music clip has its own samples
        // and must not add a third.
        ++asked;
        return placeholder.name == "horn" ? sounding : nullptr;
    });
    GameObject& bell_object = scene.Create("bell");
    AudioSource& bell = bell_object.AddComponent<AudioSource>();
    bell.clip = AudioClip::Create("bell", 1.0f);
    GameObject& music_object = scene.Create("music");
    AudioSource& music = music_object.AddComponent<AudioSource>();
    const auto own = AudioClip::FromSamples("music", std::vector<float>(100, 0.2f), 100);
    music.clip = own;

    for (AudioSource* source : {&horn, &bell, &music}) {
        source->Play();
    }
    scene.Step(1);
    EXPECT_EQ(horn.clip, sounding) << "the placeholder is replaced for good";
    EXPECT_FLOAT_EQ(horn.clip->length, 2.0f);
    EXPECT_EQ(bell.clip->name, "bell") << "no sounding clip: the placeholder plays silently";
    EXPECT_TRUE(bell.isPlaying());
    EXPECT_EQ(music.clip, own) << "a clip with samples is never looked up";
    EXPECT_EQ(asked, 2);
    // The resolver holds references to this test's local variables, so it is removed before they
    // go out of scope.
    scene.engine().Service<AudioMixer>().SetClipResolver(nullptr);
}

TEST(AudioAttenuation, FallsWithDistanceByRolloff) {
    const struct {
        AudioRolloff rolloff;
        float distance;
        float expected;
    } rows[] = {
        {AudioRolloff::Logarithmic, 1.0f, 1.0f},    {AudioRolloff::Logarithmic, 2.0f, 1.0f},
        {AudioRolloff::Logarithmic, 4.0f, 0.5f},    {AudioRolloff::Logarithmic, 50.0f, 0.04f},
        {AudioRolloff::Logarithmic, 400.0f, 0.02f}, {AudioRolloff::Linear, 2.0f, 1.0f},
        {AudioRolloff::Linear, 51.0f, 0.5f},        {AudioRolloff::Linear, 150.0f, 0.0f},
    };
    for (const auto& row : rows) {
        // The range is 2 to 100. Logarithmic is 2 / distance: 2 / 4 = 0.5, and beyond 100 it stays
        // at 2 / 100 = 0.02. Linear falls evenly to zero: (100 - 51) / 98 = 0.5. Closer than 2,
        // both give full volume.
        EXPECT_NEAR(AudioMixer::Attenuation(row.rolloff, row.distance, 2.0f, 100.0f), row.expected, 1e-5f)
            << static_cast<int>(row.rolloff) << " at " << row.distance;
    }
}

TEST_F(AudioTest, GainCombinesVolumesDistanceAndTheActiveListener) {
    horn.loop = true;
    horn.volume = 0.5f;
    horn.spatial_blend = 1.0f;
    horn.min_distance = 2.0f;
    horn_object.transform().SetPosition(Vector3(0, 0, 4));
    AudioListener::SetVolume(0.8f);
    horn.Play();
    scene.Step(1);
    // Source volume 0.5 * listener volume 0.8 * distance 2 / 4 = 0.2.
    EXPECT_NEAR(horn.effectiveGain(), 0.2f, 1e-5f);
    EXPECT_NEAR(Voice(horn)->gain, 0.2f, 1e-5f);

    // Half spatial takes the middle between no distance effect and the full one: (1 + 0.5) / 2 =
    // 0.75, and 0.4 * 0.75 = 0.3.
    horn.spatial_blend = 0.5f;
    scene.Step(1);
    EXPECT_NEAR(horn.effectiveGain(), 0.3f, 1e-5f);

    GameObject& garage = scene.Create("GarageCam");
    // Only 1 away from the horn, inside its minimum distance, so nothing is lost to distance: 0.5
    // * 0.8 = 0.4.
    garage.transform().SetPosition(Vector3(0, 0, 3));
    AudioListener& near_listener = garage.AddComponent<AudioListener>();
    horn.spatial_blend = 1.0f;
    scene.Step(1);
    EXPECT_NEAR(horn.effectiveGain(), 0.4f, 1e-5f) << "the listener enabled last hears";
    // Hearing goes back to the first listener, which was enabled all along.
    Destroy(&near_listener);
    scene.Step(1);
    EXPECT_NEAR(horn.effectiveGain(), 0.2f, 1e-5f);

    // The music volume turns down the music only.
    AudioMixer& mixer = Engine::Current().Service<AudioMixer>();
    mixer.music_volume = 0.5f;
    scene.Step(1);
    EXPECT_NEAR(horn.effectiveGain(), 0.2f, 1e-5f);
    // The same source now counts as music, so the halved music volume applies: 0.2 * 0.5 = 0.1.
    horn.is_music = true;
    scene.Step(1);
    EXPECT_NEAR(horn.effectiveGain(), 0.1f, 1e-5f);
    horn.is_music = false;
    mixer.music_volume = 1.0f;

    horn.mute = true;
    scene.Step(1);
    EXPECT_FLOAT_EQ(horn.effectiveGain(), 0.0f);
    horn.mute = false;
    // The only listener left is switched off. The gain drops to zero, but the source keeps playing
    // and can be heard again later.
    listener.SetEnabled(false);
    scene.Step(1);
    EXPECT_FLOAT_EQ(horn.effectiveGain(), 0.0f) << "nobody listens";
    EXPECT_TRUE(horn.isPlaying());
}

TEST_F(AudioTest, PlayNeedsAClipAndAnEnabledSourceAndDisablingStops) {
    LogCapture log;
    horn.clip = nullptr;
    horn.Play();
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_TRUE(log.Contains("AudioSource on \"horn\" has no clip to play"));

    // Long enough that the clip cannot end during the steps below, so each stop there comes from
    // disabling or destroying.
    horn.clip = AudioClip::Create("bell", 5.0f);
    horn.SetEnabled(false);
    horn.Play();
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_TRUE(log.Contains("AudioSource on \"horn\" cannot play while it is disabled"));

    horn.play_on_awake = true;
    horn.SetEnabled(true);
    EXPECT_TRUE(horn.isPlaying()) << "play on awake plays when enabled";
    scene.Step(1);
    ASSERT_NE(Voice(horn), nullptr);
    // The source stops at once; the backend's voice is checked after the next step, when the mixer
    // has caught up.
    horn_object.SetActive(false);
    EXPECT_FALSE(horn.isPlaying());
    scene.Step(1);
    EXPECT_EQ(Voice(horn), nullptr);

    // Play on awake is still set, so the source starts again and has a voice to lose.
    horn_object.SetActive(true);
    scene.Step(1);
    // Copied before the object goes, because the horn must not be read once it is destroyed.
    const VoiceId voice = horn.voiceId();
    Destroy(&horn_object);
    scene.Step(1);
    EXPECT_EQ(backend.Find(voice), nullptr) << "a destroyed source's voice is stopped";
}

} // namespace
} // namespace rh
