#pragma once

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "traffic/TrafficPlaces.h"

namespace rh {

/// A sliding gate or a lifting barrier: it plays its opening and closing clips by name, and a trailer under it
/// holds the close until it has passed. Bikes open it from its "barrier" volume; a level crossing lowers its
/// booms. No hooks.
class Barrier : public Component, public TrafficBarrier {
public:
    Ref<Animation> anim;
    /// A trailer is under the barrier: closing waits for `CloseTrailer`.
    bool trailer_inside = false;
    Ref<AudioSource> sound;
    /// A sliding gate rather than a lifting barrier.
    bool is_gate = true;

    void Open() override;
    void Close() override;
    void HoldTrailer();
    void CloseTrailer();

private:
    void Play(const char* clip);
    void Sound();
};

} // namespace rh
