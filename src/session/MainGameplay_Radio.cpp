/*
 * Plays the radio, random station sounds and the rolling noise at speed. The radio sustains
 * itself: PlayCurrentTrack starts a source and schedules AudioFinished, which draws another
 * station and calls it again until StopMusic cancels the pending call. currentTrackInt is the
 * index and currentTrack the source taken from it, which Pause and Resume also use.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "session/MainGameplay.h"
#include "session/SetShown.h"
#include "train/TrainController.h"

namespace rh {

namespace {

// Station 6 is only ever tuned by hand.
constexpr int kAutomaticStations = 5;
// Limits PlayMusic to 0 to 5; PlayCurrentTrack still checks the index against the real list.
constexpr int kStationButtons = 6;
// Silence between a track's end and the next station.
constexpr float kGapAfterTrack = 3.0f;

} // namespace

void MainGameplay::RadioSwitchOn() {
    // A second switch-on would start the track again and schedule another AudioFinished.
    if (RadioOn) {
        return;
    }
    RadioOn = true;
    SetShown(radioOn_disabled, true);
    SetShown(radioOff_enabled, true);
    SetShown(radioOff_disabled, false);
    SetShown(radioOn_enabled, false);
    SetupMusic();
    PlayCurrentTrack();
}

void MainGameplay::RadioSwitchOff() {
    if (!RadioOn) {
        return;
    }
    RadioOn = false;
    SetShown(radioOn_disabled, false);
    SetShown(radioOff_enabled, false);
    SetShown(radioOff_disabled, true);
    SetShown(radioOn_enabled, true);
    StopMusic();
}

void MainGameplay::SetupMusic() {
    if (currentTrack && currentTrack->isPlaying()) {
        return;
    }
    // A valid index is kept, so the radio returns to the station last chosen; only an invalid one
    // falls back to 0.
    if (currentTrackInt < 0 || currentTrackInt >= static_cast<int>(allRadioStations.size())) {
        currentTrackInt = 0;
        currentTrack = allRadioStations.empty() ? Ref<AudioSource>() : allRadioStations[0];
    }
}

void MainGameplay::PlayCurrentTrack() {
    if (currentTrackInt < 0 || currentTrackInt >= static_cast<int>(allRadioStations.size())) {
        return;
    }
    currentTrack = allRadioStations[static_cast<std::size_t>(currentTrackInt)];
    if (!currentTrack) {
        return;
    }
    currentTrack->Play();
    const float length = currentTrack->clip ? currentTrack->clip->length : 0.0f;
    // A clip of 180 seconds moves on after 183; a source without a clip moves on after 3.
    // StopMusic must cancel under the same name.
    Invoke("AudioFinished", length + kGapAfterTrack);
}

void MainGameplay::StopMusic() {
    if (currentTrack) {
        currentTrack->Stop();
    }
    CancelInvoke("AudioFinished");
}

void MainGameplay::PlayMusic(int track) {
    if (track < 0 || track >= kStationButtons || !currentTrack) {
        return;
    }
    currentTrack->Stop();
    currentTrackInt = track;
    PlayCurrentTrack();
}

void MainGameplay::AudioFinished() {
    // The upper bound is excluded, so this draws 0 to 4.
    currentTrackInt = Random::Range(0, kAutomaticStations);
    // Comes before PlayCurrentTrack, which replaces currentTrack and would leave the old source
    // out of reach.
    StopMusic();
    PlayCurrentTrack();
}

void MainGameplay::PlayRandomStationAudio() {
    const int k = Random::Range(0, 3);
    // A draw beyond a short list, or an empty entry, simply stays silent.
    if (k < static_cast<int>(sunete_statie.size()) && sunete_statie[static_cast<std::size_t>(k)]) {
        sunete_statie[static_cast<std::size_t>(k)]->Play();
    }
}

void MainGameplay::HighSpeedSound() {
    if (!train || !sound_loop_highspeed) {
        return;
    }
    AudioSource& rolling = *sound_loop_highspeed;
    const float speed = train->speed;
    if (speed > 10.0f && !rolling.isPlaying() && !paused) {
        rolling.Play();
    } else if ((speed <= 10.0f && rolling.isPlaying()) || paused) {
        rolling.Stop();
    }
    // Miles per hour, highest band first; at 10 or below the volume is left as it was.
    if (speed > 80.0f) {
        rolling.volume = 0.25f;
    } else if (speed > 60.0f) {
        rolling.volume = 0.2f;
    } else if (speed > 40.0f) {
        rolling.volume = 0.15f;
    } else if (speed > 20.0f) {
        rolling.volume = 0.1f;
    } else if (speed > 10.0f) {
        rolling.volume = 0.05f;
    }
}

} // namespace rh
