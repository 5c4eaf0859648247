#include "train/AudioFadeOut.h"

#include "platform/core/Time.h"

namespace rh {

Sequence AudioFadeOut::FadeOut(Ref<AudioSource> source, float fadeTime) {
    if (!source) {
        co_return;
    }
    const float start_volume = source->volume;
    while (source && source->volume > 0.0f) {
        // A fade of no length ends at once instead of dividing by zero.
        source->volume -= fadeTime > 0.0f ? start_volume * Time::deltaTime() / fadeTime : start_volume;
        co_await NextFrame{};
    }
    if (source) {
        source->Stop();
        source->volume = start_volume;
    }
}

} // namespace rh
