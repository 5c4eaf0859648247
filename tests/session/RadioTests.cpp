/*
 * Exercises the session's radio and its other sounds by tapping inputs on SessionCoreFixture and
 * running game time forward. Switching on plays the current station and schedules AudioFinished,
 * which picks the next one after the track and a silent gap; switching off cancels that call. The
 * last tests cover the rolling sound, which depends on train speed and the pause flag, and the
 * listener volume at session start.
 */
#include "SessionCoreFixture.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::SessionCoreFixture;

TEST(Radio, SwitchesOnOnceAndShowsTheSwitchPictures) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_on);
    ASSERT_TRUE(f.main->RadioOn);
    EXPECT_EQ(f.PlayingStation(), f.stations[0]);
    // The two switches mirror each other: with the radio on, the on switch shows its disabled
    // picture and the off switch its enabled one, and switching off swaps them.
    EXPECT_TRUE(f.main->radioOn_disabled->activeSelf());
    EXPECT_TRUE(f.main->radioOff_enabled->activeSelf());
    EXPECT_FALSE(f.main->radioOff_disabled->activeSelf());
    EXPECT_FALSE(f.main->radioOn_enabled->activeSelf());

    // A second press must not restart the track.
    f.RunFor(1.0f);
    const float played = f.stations[0]->time();
    f.Tap(&InputController::radio_on);
    EXPECT_EQ(f.stations[0]->time(), played);

    f.Tap(&InputController::radio_off);
    EXPECT_FALSE(f.main->RadioOn);
    EXPECT_EQ(f.PlayingStation(), nullptr);
    EXPECT_FALSE(f.main->radioOn_disabled->activeSelf());
    EXPECT_TRUE(f.main->radioOn_enabled->activeSelf());
    EXPECT_TRUE(f.main->radioOff_disabled->activeSelf());
}

TEST(Radio, StationButtonsTuneOnlyWhileOn) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_4);
    EXPECT_EQ(f.PlayingStation(), nullptr);
    // A press with the radio off must leave the index alone too, or the next switch-on would start
    // another station.
    EXPECT_EQ(f.main->currentTrackInt, 0);

    f.Tap(&InputController::radio_on);
    f.Tap(&InputController::radio_4);
    // Buttons count from one and track indexes from zero, so radio_4 selects index 3.
    EXPECT_EQ(f.main->currentTrackInt, 3);
    EXPECT_EQ(f.PlayingStation(), f.stations[3]);
    EXPECT_FALSE(f.stations[0]->isPlaying());

    f.Tap(&InputController::radio_6);
    EXPECT_EQ(f.PlayingStation(), f.stations[5]);
}

TEST(Radio, NextStationStartsThreeSecondsOfGameTimeAfterTheTrack) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_on);
    const float gap_end = SessionCoreFixture::kTrackLength + 3.0f;

    // Stops 0.2 s before the gap ends; the 0.4 s run below then lands 0.2 s after it.
    f.RunFor(gap_end - 0.2f);
    EXPECT_EQ(f.PlayingStation(), nullptr) << "the track ended and the gap is silent";

    f.RunFor(0.4f);
    AudioSource* next = f.PlayingStation();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, f.stations[5]) << "the sixth station is never chosen by itself";
    EXPECT_EQ(f.main->currentTrack.Get(), next);
}

TEST(Radio, AutomaticChangePicksOnlyTheFirstFiveStations) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_on);
    // Repeats the pick to expose a stray index 5: an even choice among six stations would miss it
    // in 60 calls only about once in 56,000 runs.
    for (int i = 0; i < 60; ++i) {
        f.main->AudioFinished();
        ASSERT_GE(f.main->currentTrackInt, 0);
        ASSERT_LE(f.main->currentTrackInt, 4);
    }
}

TEST(Radio, SwitchingOffCancelsTheAutomaticChange) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_on);
    f.RunFor(2.0f);
    f.Tap(&InputController::radio_off);
    EXPECT_FALSE(f.main->IsInvoking("AudioFinished"));
    // Runs past the track and its three-second gap, the moment when a change still pending would
    // start a station on a radio that is off.
    f.RunFor(SessionCoreFixture::kTrackLength + 5.0f);
    EXPECT_EQ(f.PlayingStation(), nullptr);
}

TEST(Radio, TrackEndWaitsWhileTimeIsFrozen) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_on);
    Time::SetTimeScale(0.0f);
    // The run outlasts track and gap, yet the call is still pending because its delay counts
    // scaled time.
    f.RunFor(SessionCoreFixture::kTrackLength + 5.0f);
    EXPECT_TRUE(f.main->IsInvoking("AudioFinished"));
    Time::SetTimeScale(1.0f);
}

TEST(Radio, VolumeFollowsTheSlider) {
    SessionCoreFixture f;
    f.Tap(&InputController::radio_on);
    f.main->volume_slider->SetValue(0.35f);
    // The slider value reaches the playing source during a frame update, so one frame has to pass
    // before the volume is read.
    f.scene.Step(1);
    EXPECT_FLOAT_EQ(f.stations[0]->volume, 0.35f);
}

TEST(Radio, AnnouncementPlaysOneOfThree) {
    SessionCoreFixture f;
    f.main->PlayRandomStationAudio();
    int playing = 0;
    for (AudioSource* announcement : f.announcements) {
        playing += announcement->isPlaying() ? 1 : 0;
    }
    EXPECT_EQ(playing, 1);
}

TEST(GameplaySounds, RollingSoundFollowsSpeed) {
    struct Row {
        float speed;
        bool paused;
        bool playing;
        float volume;
    };
    // The rows share one source, so order matters. The paused row expects 0.15 right after a row
    // that left 0.05: the volume still follows the speed while the sound is stopped.
    const Row rows[] = {
        {85.0f, false, true, 0.25f}, {61.0f, false, true, 0.2f},  {45.0f, false, true, 0.15f},
        {25.0f, false, true, 0.1f},  {15.0f, false, true, 0.05f}, {10.0f, false, false, 0.05f},
        {50.0f, true, false, 0.15f},
    };
    SessionCoreFixture f;
    AudioSource& rolling = *f.main->sound_loop_highspeed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        MainGameplay::paused = row.paused;
        f.Train()->speed = row.speed;
        // Called directly so that no other update can change the speed between setting it and
        // reading it.
        f.main->LateUpdate();
        EXPECT_EQ(rolling.isPlaying(), row.playing);
        EXPECT_FLOAT_EQ(rolling.volume, row.volume);
    }
    MainGameplay::paused = false;
}

TEST(GameplaySounds, ListenerComesUpHalfASecondIn) {
    SessionCoreFixture f([] { Level::SetVolume(0.7f); });
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(f.main->load_transition->gameObject().activeSelf());
    f.RunFor(0.6f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.7f);
    // Then the black cover fades out over a second.
    f.RunFor(1.3f);
    EXPECT_FALSE(f.main->load_transition->gameObject().activeSelf());
}

} // namespace
} // namespace rh
