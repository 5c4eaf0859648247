#pragma once

#include "platform/audio/SynthRandom.h"

#include <cstddef>
#include <vector>

namespace rh {

/// Tuned voices of the music synthesiser.
enum class Instrument {
    Pad,          // detuned saws, slow swell
    Keys,         // electric piano (two-operator FM)
    Pluck,        // plucked string
    Square,       // pulse lead with delayed vibrato
    Saw,          // filtered saw with a closing filter
    Bell,         // FM bell / vibraphone
    Flute,        // breathy sine
    Distorted,    // overdriven power chord (root, fifth, octave)
    SubBass,      // round sine bass
    PluckBass,    // plucked upright-like bass
    AcidBass,     // resonant saw bass
    TriangleBass, // stepped triangle
};

/// Untuned hits of the drum kits.
enum class Drum { Kick, Snare, Hat, OpenHat, Ride, Brush, Clap, Shaker, ChipKick, ChipSnare, ChipHat };

/// Renders single notes and drum hits of the music synthesiser. A note is held for `hold` samples and then
/// released; the returned samples include the release and start and end at zero.
class MusicInstruments {
public:
    static std::vector<float> Note(Instrument instrument, float hz, std::size_t hold, float sample_rate,
                                   SynthRandom& rng);
    static std::vector<float> Hit(Drum drum, float sample_rate, SynthRandom& rng);
};

} // namespace rh
