#include "railway/Barrier.h"

namespace rh {

void Barrier::Open() {
    Play(is_gate ? "sliding_gate" : "open fast");
    Sound();
}

void Barrier::Close() {
    if (!trailer_inside) {
        Play(is_gate ? "sliding_gate_close" : "close fast");
    }
    // The gate's motor is heard even while a trailer keeps it open.
    Sound();
}

void Barrier::HoldTrailer() {
    trailer_inside = true;
}

void Barrier::CloseTrailer() {
    trailer_inside = false;
    Play(is_gate ? "closing" : "close fast");
    Sound();
}

void Barrier::Play(const char* clip) {
    if (anim) {
        anim->Play(clip);
    }
}

void Barrier::Sound() {
    // Only the gate has a motor; the boom swings silently.
    if (is_gate && sound && !sound->isPlaying()) {
        sound->Play();
    }
}

} // namespace rh
