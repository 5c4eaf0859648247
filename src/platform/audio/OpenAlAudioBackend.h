#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstddef>
#include <memory>
#include <string>

namespace rh {

/// Plays the mixer's voices on a sound device. The mixer has already applied volume, listener volume, mute and
/// distance to the gain it hands over, so the device does no attenuation of its own: every voice plays as a
/// non-positional sound at that gain. A clip's samples are uploaded once, on its first start, and shared by every
/// voice that plays it (about 10 ms for a minute of music); a packed clip is instead unpacked into a few small
/// buffers as it plays, so the device never holds the whole piece. Stopping, pausing or restarting a sounding voice
/// fades it out over a few milliseconds instead of cutting it, so a released horn does not click.
class OpenAlAudioBackend : public AudioBackend {
public:
    /// The device keeps its own copy of every clip uploaded. While more than this many bytes are uploaded, clips
    /// nobody plays are dropped, the least recently started first; starting a dropped clip uploads it again (about
    /// 10 ms for a minute of music). Without the bound, every radio station tuned once would stay on the device.
    static constexpr std::size_t kUploadBudget = 8u << 20;

    /// Opens the default device (or the one named); null, with `error` saying why, when none opens.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string* error, const char* device_name = nullptr);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    void StartVoice(VoiceId id, const AudioClip& clip, double offset, bool loop) override;
    void StopVoice(VoiceId id) override;
    void SetVoicePaused(VoiceId id, bool paused) override;
    void UpdateVoice(VoiceId id, float gain, float pitch) override;

    /// What the device calls itself.
    const std::string& DeviceName() const;
    /// Voices that hold a device source and are audible or waiting to be (not stopped, not ended).
    int PlayingVoiceCount() const;
    /// Clips whose samples are on the device.
    int UploadedClipCount() const;
    /// Bytes of samples on the device, playing or not.
    std::size_t UploadedBytes() const;

private:
    struct Impl;
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace rh
