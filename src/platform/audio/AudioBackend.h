#pragma once

#include <cstdint>

namespace rh {

struct AudioClip;

/// One playing sound of the backend, named by the mixer (one voice per audio source).
using VoiceId = std::uint64_t;

/// What turns the mixer's decisions into sound: the null backend for headless runs and tests, a device backend
/// later. The mixer does every rule itself (playback time, loops, pause, listener volume, distance), so a backend
/// only starts, stops and pauses voices and takes the final gain and playback rate once per frame.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts voice `id` on `clip` from `offset` seconds; a voice already running with this id starts over.
    virtual void StartVoice(VoiceId id, const AudioClip& clip, double offset, bool loop) = 0;
    virtual void StopVoice(VoiceId id) = 0;
    virtual void SetVoicePaused(VoiceId id, bool paused) = 0;
    /// Each frame for every started voice: gain 0..1 (volume, listener volume, distance and mute applied) and
    /// playback rate (1 = normal).
    virtual void UpdateVoice(VoiceId id, float gain, float pitch) = 0;
    /// False for a backend that only keeps count: there is no point making samples for it.
    virtual bool MakesSound() const { return true; }
};

} // namespace rh
