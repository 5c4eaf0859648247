/*
 * Keeps the playback time of every registered source and mirrors it to a backend. Sources only
 * record what they want (state, time, a serial per play); UpdateAudio compares that with what each
 * Voice says the backend was last told and sends the difference. Within an update, dead voices go
 * first, then each source is advanced, stopped or started, paused and given its gain. Listeners
 * only affect the gain, so time runs on without one.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Playback time is a sum of float frame times; this much slack lets a 1 s clip end after 60 frames of 1/60 s.
constexpr double kEndSlack = 1e-5;
constexpr float kMaxPitch = 3.0f;

} // namespace

AudioMixer::AudioMixer() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioMixer::~AudioMixer() = default;

void AudioMixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // Clearing the flags makes the next update start every source that is not stopped on the new
    // backend, from its current time.
    for (Voice& voice : voices_) {
        voice.started = false;
        voice.paused = false;
    }
}

void AudioMixer::Register(AudioSource& source) {
    if (source.mixer_ == this) {
        return;
    }
    source.mixer_ = this;
    voices_.push_back({Ref<AudioSource>(source), source.voiceId()});
}

void AudioMixer::ListenerEnabled(AudioListener& listener) {
    // Removing first keeps one entry per listener and moves a re-enabled one to the back, where
    // ActiveListener looks first.
    ListenerDisabled(listener);
    listeners_.emplace_back(listener);
}

void AudioMixer::ListenerDisabled(AudioListener& listener) {
    std::erase_if(listeners_, [&listener](const Ref<AudioListener>& ref) {
        return ref.Get() == nullptr || ref.Get() == &listener;
    });
}

AudioListener* AudioMixer::ActiveListener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        AudioListener* listener = it->Get();
        if (listener != nullptr && listener->isActiveAndEnabled()) {
            return listener;
        }
    }
    return nullptr;
}

float AudioMixer::Attenuation(AudioRolloff rolloff, float distance, float min_distance, float max_distance) {
    // The floor keeps the logarithmic division away from zero, and far is never below near. With
    // near 1 and far 500, distance 4 gives 0.25 and distance 1000 is held at 1/500.
    const float near = std::max(min_distance, 1e-4f);
    const float far = std::max(max_distance, near);
    if (distance <= near) {
        return 1.0f;
    }
    switch (rolloff) {
    case AudioRolloff::Logarithmic:
        return near / std::min(distance, far);
    case AudioRolloff::Linear:
        // With near 10 and far 110, distance 60 gives 0.5. Equal distances would divide by zero,
        // so beyond them the source is silent.
        return far > near ? Mathf::Clamp01(1.0f - (distance - near) / (far - near)) : 0.0f;
    }
    return 1.0f;
}

float AudioMixer::Gain(const AudioSource& source, const AudioListener* listener) const {
    if (listener == nullptr || source.mute) {
        return 0.0f;
    }
    float gain = Mathf::Clamp01(source.volume) * Mathf::Clamp01(listener_volume);
    if (source.is_music) {
        gain *= Mathf::Clamp01(music_volume);
    }
    const float blend = Mathf::Clamp01(source.spatial_blend);
    if (blend > 0.0f) {
        const float distance = glm::length(source.transform().Position() - listener->transform().Position());
        const float attenuation = Attenuation(source.rolloff, distance, source.min_distance, source.max_distance);
        // Blends between no attenuation and the full one: attenuation 0.25 at blend 0.5 gives
        // 0.625.
        gain *= 1.0f + (attenuation - 1.0f) * blend;
    }
    return gain;
}

void AudioMixer::UpdateAudio() {
    // Must run before the loop below, which dereferences every source unchecked.
    std::erase_if(voices_, [this](const Voice& voice) {
        if (voice.source.Get() != nullptr) {
            return false;
        }
        if (voice.started) {
            backend_->StopVoice(voice.id);
        }
        return true;
    });

    const double dt = Time::unscaledDeltaTime();
    const std::int64_t frame = Time::frameCount();
    const AudioListener* listener = ActiveListener();
    for (Voice& voice : voices_) {
        AudioSource& source = *voice.source;
        // A clip taken away during playback has to stop the source here, since the code below
        // reads the clip.
        if (source.state_ != AudioSource::State::Stopped && !source.clip) {
            source.Stop();
        }
        const bool held = listener_paused && !source.ignore_listener_pause;
        if (source.state_ == AudioSource::State::Playing && !held && frame > source.play_frame_) {
            const double length = source.clip->length;
            source.time_ += dt * std::clamp(source.pitch, 0.0f, kMaxPitch);
            if (source.time_ + kEndSlack >= length) {
                if (source.loop && length > 0.0) {
                    // Keeps the overshoot: a 2 s loop at 2.01 s goes on at 0.01 s. A time just
                    // short of the end, let in by the slack, becomes 0. The backend is not told,
                    // as it loops by itself.
                    source.time_ = source.time_ >= length ? std::fmod(source.time_, length) : 0.0;
                } else {
                    source.Stop();
                }
            }
        }

        if (source.state_ == AudioSource::State::Stopped) {
            if (voice.started) {
                backend_->StopVoice(voice.id);
                voice.started = false;
            }
            source.effective_gain_ = 0.0f;
            continue;
        }
        // The serial catches a Play on a source that is already sounding, which the started flag
        // alone would miss.
        if (!voice.started || voice.serial != source.play_serial_) {
            if (!source.clip->HasSound() && resolver_) {
                if (std::shared_ptr<const AudioClip> sounding = resolver_(*source.clip)) {
                    source.clip = std::move(sounding);
                }
            }
            backend_->StartVoice(voice.id, *source.clip, source.time_, source.loop);
            voice.started = true;
            voice.paused = false;
            voice.serial = source.play_serial_;
        }
        // A voice starts unpaused, so one started while paused or held gets its pause right here.
        const bool paused = source.state_ == AudioSource::State::Paused || held;
        if (paused != voice.paused) {
            backend_->SetVoicePaused(voice.id, paused);
            voice.paused = paused;
        }
        source.effective_gain_ = Gain(source, listener);
        // The same pitch limits as for the time above, so that sound and clock keep the same rate.
        backend_->UpdateVoice(voice.id, source.effective_gain_, std::clamp(source.pitch, 0.0f, kMaxPitch));
    }
}

} // namespace rh
