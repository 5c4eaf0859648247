#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rh {

/// The character of a generated piece: tempo, metre, scale, instruments and rhythm.
enum class MusicStyle {
    Ambient,  // slow pads and a soft bell melody, no drums
    Pop,      // bright chords, bass and a four-to-the-floor beat
    Swing,    // walking bass, brushed swing rhythm, seventh chords
    Techno,   // fast pulsing bass, hats and a filtered arpeggio
    Folk,     // plucked strings in three-four time
    LoFi,     // slow, dusty keys over a lazy beat
    Rock,     // driven power chords and heavy drums
    Chiptune, // square-wave lead and arpeggios, quick
};

/// Generated music: a chord progression per style, a seeded melody over it, bass and drums, rendered as a loop
/// of whole bars at least `min_seconds` long. Notes ringing past the end come back in at the start, so the loop
/// has no seam. Mono; the same parameters give the same samples.
class MusicSynth {
public:
    struct Params {
        MusicStyle style = MusicStyle::Pop;
        std::uint32_t seed = 1;
        float min_seconds = 60.0f;
        int sample_rate = 22050;
        float gain = 0.7f;
    };
    static std::shared_ptr<AudioClip> Compose(std::string name, const Params& params);
};

} // namespace rh
