#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace rh {

/// Fades a sound out over a few seconds of game time, then stops it and gives it back its volume for the next
/// time it plays.
class AudioFadeOut {
public:
    AudioFadeOut() = delete;

    /// A timed sequence for `StartSequence`; a caller that starts a new fade first stops the running one.
    static Sequence FadeOut(Ref<AudioSource> source, float fadeTime);
};

} // namespace rh
