/*
 * Holds the musical recipe of each style: tempo, scale, chord progressions, instruments, rhythm
 * patterns and effects. Each builder starts from a default sheet and overrides only what its style
 * needs, so a changed default in MusicStyleSheet reaches every style that does not set that field.
 * For builds the sheets once and hands out references to them.
 */
#include "platform/audio/MusicStyleSheet.h"

namespace rh {

namespace {

// Scales are semitones above the key note, in rising order. Progressions count scale degrees from
// 0, so 4 is the fifth chord, 7 semitones up in each of these scales.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
// Minor with the sixth raised from 8 to 9.
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
// Major with the fourth raised from 5 to 6.
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};

MusicStyleSheet Ambient() {
    MusicStyleSheet s;
    s.bpm = 66.0f;
    s.scale = kLydian;
    s.progressions = {{0, 1, 0, 4}, {5, 3, 0, 0}};
    s.key_low = 55;
    s.key_high = 60;
    s.chords = Instrument::Pad;
    // A single hit at the start of the bar lets the slow pad swell and ring.
    s.chord_rhythm = "x...............";
    s.bass = Instrument::SubBass;
    s.bass_rhythm = "x...............";
    s.lead = Instrument::Bell;
    s.lead_lengths = {1.0f, 2.0f, 2.0f, 3.0f, 4.0f};
    s.lead_rest = 0.4f;
    s.looseness = 0.0f;
    s.reverb = 0.45f;
    // Given in beats so that the echo follows the tempo: 1.5 beats at 66 bpm are about 1.36 s.
    s.echo_beats = 1.5f;
    s.echo_feedback = 0.45f;
    return s;
}

MusicStyleSheet Pop() {
    MusicStyleSheet s;
    s.bpm = 112.0f;
    s.scale = kMajor;
    // Both progressions use the same four chords; the second merely starts on the sixth degree.
    s.progressions = {{0, 4, 5, 3}, {5, 3, 0, 4}};
    s.chords = Instrument::Keys;
    s.chord_rhythm = "x...x...x...x.o.";
    s.with_pad = true;
    s.bass = Instrument::SubBass;
    s.bass_rhythm = "x.x.x.x.x.x.x.x.";
    s.lead = Instrument::Saw;
    s.lead_lengths = {0.5f, 0.5f, 1.0f, 1.0f, 1.5f, 2.0f};
    s.lead_rest = 0.25f;
    // Each entry is a drum, its pattern and its level. The snare falls between the kicks, on beats
    // two and four.
    s.drums = {{Drum::Kick, "x.....x.x.......", 1.0f},
               {Drum::Snare, "....x.......x...", 0.7f},
               {Drum::Hat, "x.x.x.x.x.x.x.x.", 0.35f}};
    return s;
}

MusicStyleSheet Swing() {
    MusicStyleSheet s;
    s.bpm = 150.0f;
    s.swing = 1.0f / 6.0f;
    s.scale = kMajor;
    s.sevenths = true;
    // Degrees 1, 4, 0 are the two-five-one turn of jazz; the second progression leads into it from
    // the sixth.
    s.progressions = {{1, 4, 0, 0}, {5, 1, 4, 0}};
    s.key_low = 53;
    s.key_high = 60;
    s.chords = Instrument::Keys;
    s.chord_rhythm = "x.....x.........";
    s.bass = Instrument::PluckBass;
    // One note on each beat, as a walking bass needs.
    s.bass_rhythm = "x...x...x...x...";
    s.walking = true;
    s.lead = Instrument::Bell;
    s.lead_lengths = {0.5f, 0.5f, 0.5f, 1.0f, 1.5f};
    s.lead_rest = 0.3f;
    s.drums = {{Drum::Ride, "x...x.x.x...x.x.", 0.35f},
               {Drum::Brush, "....x.......x...", 0.5f},
               {Drum::Kick, "x.......x.......", 0.3f}};
    s.looseness = 0.006f;
    s.reverb = 0.2f;
    return s;
}

MusicStyleSheet Techno() {
    MusicStyleSheet s;
    s.bpm = 128.0f;
    s.scale = kMinor;
    s.progressions = {{0, 0, 5, 6}, {3, 3, 0, 0}};
    s.chords = Instrument::Saw;
    // A hit on all sixteen steps gives the arpeggio an unbroken run of notes.
    s.chord_rhythm = "xxxxxxxxxxxxxxxx";
    s.arpeggio = true;
    s.with_pad = true;
    s.bass = Instrument::AcidBass;
    // The bass plays on steps 2, 6, 10 and 14, halfway between the kicks on 0, 4, 8 and 12, so the
    // two do not cover each other. The open hat shares the bass's steps.
    s.bass_rhythm = "..x...x...x...x.";
    s.drums = {{Drum::Kick, "x...x...x...x...", 1.0f},
               {Drum::Clap, "....x.......x...", 0.6f},
               {Drum::OpenHat, "..x...x...x...x.", 0.3f},
               {Drum::Hat, "xoxoxoxoxoxoxoxo", 0.25f}};
    s.looseness = 0.0f;
    s.reverb = 0.1f;
    // Three quarters of a beat at 128 bpm is about 0.35 s, so the echoes land on sixteenth steps.
    s.echo_beats = 0.75f;
    s.echo_feedback = 0.35f;
    return s;
}

MusicStyleSheet Folk() {
    MusicStyleSheet s;
    s.bpm = 100.0f;
    // Three beats take twelve pattern characters, four to a beat, where the other styles write
    // sixteen. A change here means rewriting the chord, bass and drum patterns below too.
    s.beats_per_bar = 3;
    s.scale = kMajor;
    s.progressions = {{0, 3, 0, 4}, {5, 3, 4, 0}};
    s.chords = Instrument::Pluck;
    s.chord_rhythm = "x.x.x.x.x.x.";
    s.arpeggio = true;
    s.bass = Instrument::PluckBass;
    s.bass_rhythm = "x.......x...";
    s.lead = Instrument::Flute;
    s.lead_lengths = {0.5f, 1.0f, 1.0f, 1.5f, 2.0f, 3.0f};
    s.lead_rest = 0.2f;
    s.drums = {{Drum::Shaker, "x.o.x.o.x.o.", 0.25f}};
    s.reverb = 0.25f;
    return s;
}

MusicStyleSheet LoFi() {
    MusicStyleSheet s;
    s.bpm = 78.0f;
    s.swing = 0.1f;
    s.scale = kDorian;
    s.sevenths = true;
    s.progressions = {{0, 3, 6, 2}, {5, 3, 0, 4}};
    s.key_low = 55;
    s.key_high = 62;
    s.chords = Instrument::Keys;
    s.chord_rhythm = "x.........x.....";
    s.bass = Instrument::SubBass;
    // The bass joins both chord hits, on steps 0 and 10, and adds a pickup on 13.
    s.bass_rhythm = "x.........x..x..";
    s.lead = Instrument::Keys;
    s.lead_lengths = {0.5f, 1.0f, 1.5f, 2.0f};
    s.lead_rest = 0.45f;
    s.drums = {{Drum::Kick, "x......x..x.....", 0.9f},
               {Drum::Snare, "....x.......x...", 0.6f},
               {Drum::Hat, "x.x.x.x.x.x.x.x.", 0.25f}};
    s.looseness = 0.01f;
    s.reverb = 0.2f;
    // This is the only style that sets a tone cutoff and hiss, for the sound of worn tape.
    s.tone_hz = 3200.0f;
    s.hiss = 0.015f;
    return s;
}

MusicStyleSheet Rock() {
    MusicStyleSheet s;
    s.bpm = 140.0f;
    s.scale = kMinor;
    // In minor, degrees 0, 5, 2 and 6 lie 0, 8, 3 and 10 semitones above the key note.
    s.progressions = {{0, 5, 2, 6}, {3, 4, 0, 0}};
    s.key_low = 52;
    s.key_high = 57;
    s.chords = Instrument::Distorted;
    s.chord_rhythm = "x.x.x.x.x.x.x.x.";
    // The Distorted voice already adds a fifth and an octave above each note, so the chords are
    // set an octave lower to leave room for the lead.
    s.chord_octave = -1;
    s.bass = Instrument::PluckBass;
    s.bass_rhythm = "x.x.x.x.x.x.x.x.";
    s.lead = Instrument::Saw;
    s.lead_lengths = {0.5f, 1.0f, 1.0f, 2.0f};
    s.lead_rest = 0.3f;
    s.drums = {{Drum::Kick, "x.....x.x.......", 1.0f},
               {Drum::Snare, "....x.......x...", 0.8f},
               {Drum::Hat, "x.x.x.x.x.x.x.x.", 0.4f}};
    s.reverb = 0.12f;
    return s;
}

MusicStyleSheet Chiptune() {
    MusicStyleSheet s;
    s.bpm = 160.0f;
    s.scale = kMajor;
    s.progressions = {{0, 5, 3, 4}, {3, 4, 2, 5}};
    s.chords = Instrument::Square;
    // At 160 bpm each of the sixteen steps lasts about 94 ms, fast enough for the arpeggio to blur
    // into a chord.
    s.chord_rhythm = "xxxxxxxxxxxxxxxx";
    s.arpeggio = true;
    s.bass = Instrument::TriangleBass;
    s.bass_rhythm = "x.x.x.x.x.x.x.x.";
    s.lead = Instrument::Square;
    // The only style whose lead goes down to a quarter of a beat.
    s.lead_lengths = {0.25f, 0.5f, 0.5f, 1.0f, 1.5f};
    s.lead_rest = 0.15f;
    s.drums = {{Drum::ChipKick, "x.......x.......", 1.0f},
               {Drum::ChipSnare, "....x.......x...", 0.7f},
               {Drum::ChipHat, "x.x.x.x.x.x.x.x.", 0.3f}};
    s.looseness = 0.0f;
    s.reverb = 0.05f;
    return s;
}

} // namespace

// The first call builds all eight sheets, whichever style is asked for; later calls only select
// one. The references stay valid until the program's statics are destroyed, and the sheets are
// const, so callers share them without copying.
const MusicStyleSheet& MusicStyleSheet::For(MusicStyle style) {
    static const MusicStyleSheet ambient = Ambient();
    static const MusicStyleSheet pop = Pop();
    static const MusicStyleSheet swing = Swing();
    static const MusicStyleSheet techno = Techno();
    static const MusicStyleSheet folk = Folk();
    static const MusicStyleSheet lofi = LoFi();
    static const MusicStyleSheet rock = Rock();
    static const MusicStyleSheet chiptune = Chiptune();
    switch (style) {
    case MusicStyle::Ambient:
        return ambient;
    case MusicStyle::Pop:
        return pop;
    case MusicStyle::Swing:
        return swing;
    case MusicStyle::Techno:
        return techno;
    case MusicStyle::Folk:
        return folk;
    case MusicStyle::LoFi:
        return lofi;
    case MusicStyle::Rock:
        return rock;
    case MusicStyle::Chiptune:
        return chiptune;
    }
    // Reached only by a value outside the enum, which plays as Pop.
    return pop;
}

} // namespace rh
