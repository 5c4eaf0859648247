#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace rh {

class AudioListener;

/// The engine's audio service (`Engine::Current().Service<AudioMixer>()`). At the audio step of each frame it
/// advances every playing source by the real frame time times its pitch, ends clips that ran out, works out each
/// source's gain from the volumes and its distance to the active listener, and tells the backend.
class AudioMixer : public EngineSystem {
public:
    AudioMixer();
    ~AudioMixer() override;

    /// The null backend until another is set; voices of the old backend are not carried over.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }

    /// The sounding clip for a clip that has only a length, or null to play it silently. Content is built with
    /// such clips so that headless runs make no samples; a run with a sound device sets a resolver that hands
    /// over the synthesised clip of the same name, and the source keeps it from its next start on.
    using ClipResolver = std::function<std::shared_ptr<const AudioClip>(const AudioClip& placeholder)>;
    void SetClipResolver(ClipResolver resolver) { resolver_ = std::move(resolver); }

    float listener_volume = 1.0f;
    /// The player's music volume, 0..1: scales the sources marked `is_music` on top of the listener's volume.
    float music_volume = 1.0f;
    bool listener_paused = false;

    /// The listener that hears, or null.
    AudioListener* ActiveListener() const;
    /// 0..1 for a source at `distance` from the listener.
    static float Attenuation(AudioRolloff rolloff, float distance, float min_distance, float max_distance);

    void UpdateAudio() override;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        Ref<AudioSource> source;
        VoiceId id = 0;
        bool started = false;
        bool paused = false;
        std::uint32_t serial = 0;
    };

    void Register(AudioSource& source);
    void ListenerEnabled(AudioListener& listener);
    void ListenerDisabled(AudioListener& listener);
    float Gain(const AudioSource& source, const AudioListener* listener) const;

    std::unique_ptr<AudioBackend> backend_;
    ClipResolver resolver_;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_; // in the order they were enabled
};

} // namespace rh
