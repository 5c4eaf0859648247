#pragma once

#include "platform/audio/MusicInstruments.h"
#include "platform/audio/MusicSynth.h"

#include <string>
#include <vector>

namespace rh {

/// What makes a style: the numbers and patterns the composer follows. Patterns are strings with one letter per
/// sixteenth of a beat-bar grid ("x" full, "o" soft, "." rest), four letters to a beat.
struct MusicStyleSheet {
    float bpm = 110.0f;
    int beats_per_bar = 4;
    /// How late the off-beat eighths come, as a fraction of a beat (1/6 is a triplet swing).
    float swing = 0.0f;
    /// Semitones above the key's root, one per scale degree.
    std::vector<int> scale;
    /// Chord roots as scale degrees, one chord per bar; the first is the main section, the second the bridge.
    std::vector<std::vector<int>> progressions;
    int key_low = 57;
    int key_high = 64;
    bool sevenths = false;

    Instrument chords = Instrument::Keys;
    /// When the chord plays ("x" on the grid) and, for `arpeggio`, one chord note per hit going up and down.
    std::string chord_rhythm;
    bool arpeggio = false;
    /// Octave of the chords relative to the key's root.
    int chord_octave = 0;
    Instrument pad = Instrument::Pad;
    bool with_pad = false;

    Instrument bass = Instrument::SubBass;
    std::string bass_rhythm;
    /// Walking bass: each hit takes the next step towards the next chord's root instead of repeating the root.
    bool walking = false;

    Instrument lead = Instrument::Saw;
    int lead_octave = 1;
    /// Note lengths the melody picks from, in beats, and how often it rests instead.
    std::vector<float> lead_lengths;
    float lead_rest = 0.2f;

    /// Grid patterns per drum; an empty kit plays no drums.
    struct DrumPart {
        Drum drum;
        std::string pattern;
        float level;
    };
    std::vector<DrumPart> drums;
    /// Timing looseness in seconds (0 for machine-tight styles).
    float looseness = 0.004f;

    float reverb = 0.15f;
    /// Echo on the lead: delay in beats (0 for none) and feedback.
    float echo_beats = 0.0f;
    float echo_feedback = 0.3f;
    /// Master low-pass (0 for none) and tape hiss level.
    float tone_hz = 0.0f;
    float hiss = 0.0f;

    static const MusicStyleSheet& For(MusicStyle style);
};

} // namespace rh
