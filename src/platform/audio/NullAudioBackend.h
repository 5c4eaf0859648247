#pragma once

#include "platform/audio/AudioBackend.h"

#include <map>
#include <string>

namespace rh {

/// Plays nothing and remembers what it would be playing, for headless runs and for tests that check what the
/// player would hear.
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        double offset = 0.0;
        bool loop = false;
        bool paused = false;
        float gain = 0.0f;
        float pitch = 1.0f;
    };

    void StartVoice(VoiceId id, const AudioClip& clip, double offset, bool loop) override;
    void StopVoice(VoiceId id) override;
    void SetVoicePaused(VoiceId id, bool paused) override;
    void UpdateVoice(VoiceId id, float gain, float pitch) override;
    bool MakesSound() const override { return false; }

    /// The voices started and not stopped.
    const std::map<VoiceId, Voice>& Voices() const { return voices_; }
    const Voice* Find(VoiceId id) const;
    int StartCount() const { return starts_; }

private:
    std::map<VoiceId, Voice> voices_;
    int starts_ = 0;
};

} // namespace rh
