#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>

namespace rh {

class AudioMixer;

/// How a spatial source fades with its distance from the listener.
enum class AudioRolloff {
    Logarithmic, // full up to min_distance, then min_distance / distance, held from max_distance on
    Linear       // full up to min_distance, falling in a straight line to silence at max_distance
};

/// A sound on a game object: the engine loop, the horn, a radio station. Playback time runs on real frame time
/// (so sounds go on while the game is frozen at time scale 0) times `pitch`, starting with the frame after
/// `Play`; a clip that does not loop stops by itself at its end. While the listener is paused globally
/// (`AudioListener::SetPause`) the time stands still but the source still counts as playing. Disabling the
/// source or its object stops it; with `play_on_awake` enabling it plays its clip.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    /// Playback rate: 2 plays twice as fast (and ends in half the time). Kept within 0..3.
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool play_on_awake = true;
    /// Keeps running while the listener is paused globally (pause-menu music).
    bool ignore_listener_pause = false;
    /// Music (the radio): its gain follows the mixer's music volume as well.
    bool is_music = false;
    /// 0: heard the same everywhere; 1: fully attenuated by distance.
    float spatial_blend = 0.0f;
    float min_distance = 1.0f;
    float max_distance = 500.0f;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;

    /// From the start of the clip, also when already playing. Refused (and logged) without a clip or while the
    /// source or its object is disabled.
    void Play();
    /// Back to the start, silent.
    void Stop();
    /// Holds the playback where it is; `isPlaying` reads false until `UnPause`.
    void Pause();
    /// Goes on from where `Pause` held it; does nothing to a stopped source.
    void UnPause();

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    /// Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    /// The gain the mixer gave the backend at the last audio update (0 when not playing).
    float effectiveGain() const { return effective_gain_; }
    /// The voice this source plays on in the backend.
    VoiceId voiceId() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioMixer;
    enum class State { Stopped, Playing, Paused };

    State state_ = State::Stopped;
    double time_ = 0.0;
    std::int64_t play_frame_ = 0;   // the frame of the last Play; playback starts with the next one
    std::uint32_t play_serial_ = 0; // counts Play calls, so the mixer can tell a restart
    float effective_gain_ = 0.0f;
    AudioMixer* mixer_ = nullptr;
};

} // namespace rh
