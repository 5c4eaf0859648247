/*
 * Forwards the global volume and pause to the engine's AudioMixer, which holds them, and tells it
 * when a listener is enabled or disabled so that it can choose the one that hears.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace rh {

float AudioListener::volume() {
    return Engine::Current().Service<AudioMixer>().listener_volume;
}

void AudioListener::SetVolume(float volume) {
    // Clamped on the way in, so volume() returns what was stored, such as 1 after setting 1.5.
    Engine::Current().Service<AudioMixer>().listener_volume = Mathf::Clamp01(volume);
}

bool AudioListener::pause() {
    return Engine::Current().Service<AudioMixer>().listener_paused;
}

void AudioListener::SetPause(bool paused) {
    Engine::Current().Service<AudioMixer>().listener_paused = paused;
}

void AudioListener::OnEnable() {
    Engine::Current().Service<AudioMixer>().ListenerEnabled(*this);
}

void AudioListener::OnDisable() {
    Engine::Current().Service<AudioMixer>().ListenerDisabled(*this);
}

} // namespace rh
