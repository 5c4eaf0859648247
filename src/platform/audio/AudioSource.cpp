/*
 * Keeps the playback state of one source. Apart from registering, its methods only set fields,
 * which the mixer reads at its next update to drive the backend.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace rh {

void AudioSource::Awake() {
    Engine::Current().Service<AudioMixer>().Register(*this);
}

void AudioSource::OnEnable() {
    if (play_on_awake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on \"{}\" has no clip to play", gameObject().Name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"{}\" cannot play while it is disabled", gameObject().Name());
        return;
    }
    // A source built in the same batch as the one that plays it may not have had its Awake yet.
    Engine::Current().Service<AudioMixer>().Register(*this);
    state_ = State::Playing;
    time_ = 0.0;
    play_frame_ = Time::frameCount();
    // Lets the mixer notice a restart even when the state was Playing before and after.
    ++play_serial_;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    time_ = 0.0;
}

void AudioSource::Pause() {
    // Only a playing source can be paused, so UnPause cannot start one that was stopped.
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
    }
}

void AudioSource::SetTime(float seconds) {
    // Without a clip the time becomes 0. Play also resets it, so a start offset has to be set
    // after Play.
    const float length = clip ? clip->length : 0.0f;
    time_ = std::clamp(seconds, 0.0f, length);
}

VoiceId AudioSource::voiceId() const {
    // Index 2 with generation 5 gives 2 * 2^32 + 5, so the two parts stay distinct.
    return (static_cast<VoiceId>(Handle().index) << 32) | Handle().generation;
}

} // namespace rh
