/*
 * Keeps a record per voice instead of playing it, and ignores pauses and updates for unknown ids.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace rh {

void NullAudioBackend::StartVoice(VoiceId id, const AudioClip& clip, double offset, bool loop) {
    // Starting an id again replaces its record. The gain is 0 until the first update.
    voices_[id] = Voice{clip.name, offset, loop, false, 0.0f, 1.0f};
    ++starts_;
}

void NullAudioBackend::StopVoice(VoiceId id) {
    voices_.erase(id);
}

void NullAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
    if (auto found = voices_.find(id); found != voices_.end()) {
        found->second.paused = paused;
    }
}

void NullAudioBackend::UpdateVoice(VoiceId id, float gain, float pitch) {
    if (auto found = voices_.find(id); found != voices_.end()) {
        found->second.gain = gain;
        found->second.pitch = pitch;
    }
}

// The pointer holds until that voice is stopped; a restart overwrites the record in place.
const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    const auto found = voices_.find(id);
    return found != voices_.end() ? &found->second : nullptr;
}

} // namespace rh
