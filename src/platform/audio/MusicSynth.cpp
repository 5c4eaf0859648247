/*
 * Composes a looping piece of music from a style sheet and a seed and returns it as an audio clip.
 * The composer fixes the key and the loop's length, draws two tunes, then walks the bars, laying
 * chords, bass, lead and drums onto a dry mix and two send buffers, one for reverb and one for
 * echo. Rendered notes and drum hits are cached, so a repeated sound is mixed in again rather than
 * synthesised again. Finally echo, reverb, hiss, filters and levelling run in that order, and the
 * dry buffer is moved out, so a composer renders once.
 */
#include "platform/audio/MusicSynth.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/MusicInstruments.h"
#include "platform/audio/MusicStyleSheet.h"
#include "platform/audio/SynthOps.h"
#include "platform/audio/SynthRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace rh {

namespace {

// The piece is a whole number of these sections, and the drum fill falls on the last bar of each.
constexpr int kSectionBars = 8;
// MakePhrase writes its four bars with fixed multiples of the bar length, so this number cannot
// change without it.
constexpr int kPhraseBars = 4;

// A small room: four parallel combs and two all-passes. Run around the loop, its tail wraps into the start.
class Reverb {
public:
    // Delay times become whole samples: 29.7 ms at 22050 Hz gives 654. Even 1.7 ms at the lowest
    // rate, 8000 Hz, leaves 13, so no line is empty and the modulo by its size holds.
    explicit Reverb(float sample_rate) {
        constexpr std::array<float, 4> kCombMs = {29.7f, 37.1f, 41.1f, 43.7f};
        constexpr std::array<float, 2> kAllPassMs = {5.0f, 1.7f};
        for (std::size_t i = 0; i < kCombMs.size(); ++i) {
            combs_[i].line.assign(static_cast<std::size_t>(kCombMs[i] * 0.001f * sample_rate), 0.0f);
        }
        for (std::size_t i = 0; i < kAllPassMs.size(); ++i) {
            all_passes_[i].line.assign(static_cast<std::size_t>(kAllPassMs[i] * 0.001f * sample_rate), 0.0f);
        }
    }
    // Returns the wet signal alone, since the dry sound stays in the main mix.
    float operator()(float x) {
        float sum = 0.0f;
        for (Line& comb : combs_) {
            const float delayed = comb.line[comb.at];
            // A one-pole low-pass inside the feedback path makes high frequencies die away sooner
            // than low ones. The feedback of 0.8 has to stay below 1 or the tail would grow
            // instead of fading.
            comb.damp += 0.3f * (delayed - comb.damp);
            comb.line[comb.at] = x + 0.8f * comb.damp;
            comb.at = (comb.at + 1) % comb.line.size();
            sum += delayed;
        }
        // Averages the four combs so that adding them up does not raise the level.
        float y = sum * 0.25f;
        for (Line& pass : all_passes_) {
            const float delayed = pass.line[pass.at];
            // The same 0.7 feeds back here and is subtracted below. That pairing is what passes
            // all frequencies equally and only smears them in time; change both or neither.
            const float input = y + 0.7f * delayed;
            pass.line[pass.at] = input;
            pass.at = (pass.at + 1) % pass.line.size();
            y = delayed - 0.7f * input;
        }
        return y;
    }

private:
    struct Line {
        std::vector<float> line;
        std::size_t at = 0;
        float damp = 0.0f;
    };
    std::array<Line, 4> combs_;
    std::array<Line, 2> all_passes_;
};

class Composer {
public:
    // Keeps a reference to the sheet, which must outlive the composer. The second generator gets
    // an altered seed so that its stream differs from the first.
    Composer(const MusicStyleSheet& sheet, const MusicSynth::Params& params)
        : sheet_(sheet), rate_(static_cast<float>(std::clamp(params.sample_rate, 8000, 48000))), rng_(params.seed),
          voice_rng_(params.seed ^ 0x5bd1e995u) {
        // At 120 bpm and 22050 Hz a beat is 11025 samples and a four-beat bar 44100. Both stay
        // fractional so that rounding errors do not pile up from bar to bar.
        beat_samples_ = 60.0 / std::clamp(sheet_.bpm, 30.0f, 240.0f) * rate_;
        bar_samples_ = beat_samples_ * sheet_.beats_per_bar;
        const auto needed = static_cast<int>(std::ceil(std::max(params.min_seconds, 1.0f) * rate_ / bar_samples_));
        // Rounds up to whole sections: 60 seconds of the bars above need 30, and (30 + 7) / 8 = 4
        // sections gives 32 bars, or 64 seconds.
        bars_ = std::max(1, (needed + kSectionBars - 1) / kSectionBars) * kSectionBars;
        length_ = static_cast<std::size_t>(std::llround(bars_ * bar_samples_));
        // The added 1 makes key_high itself a possible key.
        key_ = sheet_.key_low + rng_.Below(sheet_.key_high - sheet_.key_low + 1);
        main_.assign(length_, 0.0f);
        reverb_.assign(length_, 0.0f);
        echo_.assign(length_, 0.0f);
    }

    // Both tunes are drawn before the first bar, and every later part draws from the same
    // generator. Reordering the calls in here therefore changes the piece that a given seed
    // produces.
    std::vector<float> Render(float gain) {
        const std::array<Phrase, 2> phrases = {MakePhrase(), MakePhrase()};
        const int sections = bars_ / kSectionBars;
        for (int bar = 0; bar < bars_; ++bar) {
            const int section = bar / kSectionBars;
            // Main, main, bridge, main: the bridge takes the second progression and the second tune.
            const int part = sections > 2 && section % 4 == 2 ? 1 : 0;
            // With a single progression the modulo sends the bridge back to it. The list and each
            // progression in it must hold at least one entry.
            const auto& progression = sheet_.progressions[static_cast<std::size_t>(part) % sheet_.progressions.size()];
            // Counts bars from the start of the piece, not of the section, so a progression whose
            // length does not divide eight runs on across section borders.
            const int degree = progression[static_cast<std::size_t>(bar) % progression.size()];
            // The last bar looks ahead to bar 0, so a walking bass leads back into the loop's
            // start.
            const int next_bar = (bar + 1) % bars_;
            const int next_part = sections > 2 && (next_bar / kSectionBars) % 4 == 2 ? 1 : 0;
            const auto& next_progression =
                sheet_.progressions[static_cast<std::size_t>(next_part) % sheet_.progressions.size()];
            const int next_degree = next_progression[static_cast<std::size_t>(next_bar) % next_progression.size()];
            const int in_section = bar % kSectionBars;

            Chords(bar, degree);
            Bass(bar, degree, next_degree);
            // The tune rests for the first half of the piece's first section, so the loop breathes.
            if (!(section == 0 && in_section < kPhraseBars)) {
                Lead(bar, degree, phrases[static_cast<std::size_t>(part)], in_section % kPhraseBars);
            }
            Drums(bar, in_section == kSectionBars - 1);
        }
        return Mix(gain);
    }

private:
    struct Note {
        // Counted from the start of the phrase, not of the bar; Lead converts it.
        float beat;
        float length;
        int offset; // scale degrees above the bar's chord root
    };
    using Phrase = std::vector<Note>;

    // Turns a scale degree into a MIDI note, moving degrees outside the scale by whole octaves.
    // Division rounds down for negative degrees too: with seven notes, degree 9 is index 2 an
    // octave up, and degree -1 is index 6 an octave down. The scale must not be empty.
    int Pitch(int degree, int octave) const {
        const auto count = static_cast<int>(sheet_.scale.size());
        const int wraps = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
        const int index = degree - wraps * count;
        return key_ + 12 * (octave + wraps) + sheet_.scale[static_cast<std::size_t>(index)];
    }

    // Stacks every second scale degree, so the scale decides whether a chord comes out major or
    // minor. Degrees may run past the scale's end, as Pitch wraps them.
    std::vector<int> ChordDegrees(int root) const {
        std::vector<int> degrees = {root, root + 2, root + 4};
        if (sheet_.sevenths) {
            degrees.push_back(root + 6);
        }
        return degrees;
    }

    // Looseness is in seconds, so 0.004 at 22050 Hz scales to about 88 samples. A style with none
    // draws no random number here.
    double Jitter() { return sheet_.looseness > 0.0f ? rng_.Signed() * sheet_.looseness * rate_ : 0.0; }

    // Jitter can push a note on the first beat before sample 0; -50 then lands 50 samples before
    // the loop's end. The final clamp covers a tiny negative value that rounds up to the full
    // length when the length is added.
    std::size_t Wrap(double position) const {
        const double length = static_cast<double>(length_);
        double wrapped = std::fmod(position, length);
        if (wrapped < 0.0) {
            wrapped += length;
        }
        return std::min(static_cast<std::size_t>(wrapped), length_ - 1);
    }

    // Where a beat of a bar falls, with the off-beats pushed late by the style's swing.
    double BeatPosition(int bar, float beat) const {
        const float whole = std::floor(beat);
        const float part = beat - whole;
        float swung = part;
        if (sheet_.swing > 0.0f) {
            // Stretches the first half of the beat and squeezes the second, leaving whole beats in
            // place. With a swing of 1/6, 0.5 moves to 0.667, 0.25 to 0.333 and 0.75 to 0.833.
            // Swing must stay below 0.5 to keep the order of steps.
            swung = part <= 0.5f ? part * (0.5f + sheet_.swing) / 0.5f
                                 : 0.5f + sheet_.swing + (part - 0.5f) * (0.5f - sheet_.swing) / 0.5f;
        }
        return bar * bar_samples_ + (whole + swung) * beat_samples_;
    }

    // The floor of 0.05 beats keeps very short notes audible; Mix also uses this for the length of
    // the echo.
    std::size_t HoldSamples(double beats) const {
        return static_cast<std::size_t>(std::max(0.05, beats) * beat_samples_);
    }

    // Mixes one note into the dry buffer and the two sends. The send amounts are fractions of the
    // note's own gain, so a quieter note also echoes more quietly.
    void Play(Instrument instrument, int midi, double hold_beats, double position, float gain, float reverb,
              float echo) {
        const std::size_t hold = HoldSamples(hold_beats);
        // The hold is part of the key because the same pitch held for another length is a
        // different rendering. Gain is left out, as it is applied while mixing.
        const auto key = std::make_tuple(static_cast<int>(instrument), midi, hold);
        auto found = notes_.find(key);
        if (found == notes_.end()) {
            found = notes_
                        .emplace(key, MusicInstruments::Note(instrument, synth::NoteHz(static_cast<float>(midi)), hold,
                                                             rate_, voice_rng_))
                        .first;
        }
        // Jitter is drawn once and shared by the three buffers, which keeps the dry note and its
        // sends aligned.
        const std::size_t at = Wrap(position + Jitter());
        synth::AddWrapped(main_, at, found->second, gain);
        if (reverb > 0.0f) {
            synth::AddWrapped(reverb_, at, found->second, gain * reverb);
        }
        if (echo > 0.0f) {
            synth::AddWrapped(echo_, at, found->second, gain * echo);
        }
    }

    // Drums have no pitch or length, so one rendering per drum serves the whole piece. Their
    // reverb send is cut to 0.3 of the style's amount.
    void Hit(Drum drum, double position, float gain) {
        auto found = drums_.find(static_cast<int>(drum));
        if (found == drums_.end()) {
            found = drums_.emplace(static_cast<int>(drum), MusicInstruments::Hit(drum, rate_, voice_rng_)).first;
        }
        const std::size_t at = Wrap(position + Jitter());
        synth::AddWrapped(main_, at, found->second, gain);
        synth::AddWrapped(reverb_, at, found->second, gain * sheet_.reverb * 0.3f);
    }

    static float Velocity(char mark) { return mark == 'o' ? 0.6f : 1.0f; }

    // Beats from `step` to the next hit of `pattern`, or to the bar's end.
    static float Gap(const std::string& pattern, std::size_t step) {
        // In "x..o" the first hit lasts three steps, 0.75 beats, and the last one 0.25. The search
        // stops at the pattern's end and does not look into the next bar.
        std::size_t next = step + 1;
        while (next < pattern.size() && pattern[next] == '.') {
            ++next;
        }
        return static_cast<float>(next - step) * 0.25f;
    }

    void Chords(int bar, int degree) {
        const std::string& rhythm = sheet_.chord_rhythm;
        const std::vector<int> chord = ChordDegrees(degree);
        // Starts again in each bar, so an arpeggio begins every bar on the chord's root.
        int hit = 0;
        for (std::size_t step = 0; step < rhythm.size(); ++step) {
            if (rhythm[step] == '.') {
                continue;
            }
            const double position = BeatPosition(bar, static_cast<float>(step) * 0.25f);
            const float velocity = Velocity(rhythm[step]) * (0.9f + 0.1f * rng_.Uniform());
            // A plucked string rings on to the bar's end; everything else lasts until the next hit.
            const float hold = sheet_.chords == Instrument::Pluck ? static_cast<float>(rhythm.size() - step) * 0.25f
                                                                  : Gap(rhythm, step) * 0.92f;
            // A distorted instrument gets the root alone, at 0.5 against 0.22 for each note of a
            // block chord. This test comes first, so it wins over the arpeggio setting.
            if (sheet_.chords == Instrument::Distorted) {
                Play(sheet_.chords, Pitch(degree, sheet_.chord_octave), hold, position, 0.5f * velocity, sheet_.reverb,
                     0.0f);
            } else if (sheet_.arpeggio) {
                std::vector<int> notes = chord;
                // Seven degrees up is the root an octave higher in a seven-note scale.
                notes.push_back(degree + 7);
                const int count = static_cast<int>(notes.size());
                // Goes up and back down without repeating either end. Four notes make a cycle of
                // six hits with the indices 0, 1, 2, 3, 2, 1.
                const int turn = hit % (2 * count - 2);
                const int index = turn < count ? turn : 2 * count - 2 - turn;
                Play(sheet_.chords, Pitch(notes[static_cast<std::size_t>(index)], sheet_.chord_octave), hold, position,
                     0.35f * velocity, sheet_.reverb, 0.5f);
            } else {
                // Each note passes through Play by itself and draws its own jitter, so a loose
                // style spreads the chord slightly.
                for (const int note : chord) {
                    Play(sheet_.chords, Pitch(note, sheet_.chord_octave), hold, position, 0.22f * velocity,
                         sheet_.reverb, 0.0f);
                }
            }
            ++hit;
        }
        // The pad ignores the chord rhythm and holds the whole chord for the bar, with more reverb
        // than the chords get.
        if (sheet_.with_pad) {
            for (const int note : ChordDegrees(degree)) {
                Play(sheet_.pad, Pitch(note, 0), sheet_.beats_per_bar, BeatPosition(bar, 0.0f), 0.12f,
                     sheet_.reverb + 0.2f, 0.0f);
            }
        }
    }

    void Bass(int bar, int degree, int next_degree) {
        const std::string& rhythm = sheet_.bass_rhythm;
        // The hits are gathered first because a walking bass has to know which one is the bar's
        // last.
        std::vector<std::size_t> steps;
        for (std::size_t step = 0; step < rhythm.size(); ++step) {
            if (rhythm[step] != '.') {
                steps.push_back(step);
            }
        }
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const std::size_t step = steps[k];
            int midi = Pitch(degree, -2);
            // The first hit stays on the root. Four hits give root, third, fifth and then a note a
            // semitone from the next root; two hits give the root and that approach note.
            if (sheet_.walking && k > 0) {
                // Chord tones on the way, then a half step into the next bar's root.
                const std::array<int, 2> middle = {degree + 2, degree + 4};
                midi = k + 1 == steps.size() ? Pitch(next_degree, -2) + (rng_.Chance(0.5f) ? -1 : 1)
                                             : Pitch(middle[(k - 1) % 2], -2);
            } else if (sheet_.bass == Instrument::TriangleBass && k % 2 == 1) {
                // Every second hit jumps up an octave. A walking bass never gets here, as the
                // branch above takes all hits after the first.
                midi += 12;
            }
            Play(sheet_.bass, midi, Gap(rhythm, step) * 0.9f, BeatPosition(bar, static_cast<float>(step) * 0.25f),
                 0.5f * Velocity(rhythm[step]), 0.0f, 0.0f);
        }
    }

    // Four bars of tune: a two-bar idea, then the idea again with a new second bar as the answer.
    Phrase MakePhrase() {
        // A style without note lengths has no melody, and the draw in MakeBars needs at least one
        // entry to choose from.
        if (sheet_.lead_lengths.empty()) {
            return {};
        }
        const float bar_beats = static_cast<float>(sheet_.beats_per_bar);
        const Phrase idea = MakeBars(0.0f, 2.0f * bar_beats);
        Phrase phrase = idea;
        // Copies the idea's first bar two bars later: in four-four time a note at beat 1.5 returns
        // at 9.5. The new answer then fills beats 12 to 16.
        for (const Note& note : idea) {
            if (note.beat < bar_beats) {
                phrase.push_back({note.beat + 2.0f * bar_beats, note.length, note.offset});
            }
        }
        const Phrase answer = MakeBars(3.0f * bar_beats, 4.0f * bar_beats);
        phrase.insert(phrase.end(), answer.begin(), answer.end());
        return phrase;
    }

    Phrase MakeBars(float from, float to) {
        Phrase notes;
        // Starts on offset 0, 2 or 4, which is the chord's root, third or fifth.
        int offset = 2 * rng_.Below(3);
        // The small tolerance stops rounding in the summed beats from adding a sliver of a note at
        // the end. Lengths must be above zero, since nothing else moves the beat on.
        for (float beat = from; beat < to - 1e-3f;) {
            float length =
                sheet_.lead_lengths[static_cast<std::size_t>(rng_.Below(static_cast<int>(sheet_.lead_lengths.size())))];
            // Cuts the last note to fit, so a two-beat note drawn one beat before the end lasts
            // one beat.
            length = std::min(length, to - beat);
            // A rest leaves the offset alone, so the line carries on from the last note that
            // sounded.
            if (!rng_.Chance(sheet_.lead_rest)) {
                const bool strong = std::fmod(beat, 2.0f) < 1e-3f;
                if (strong) {
                    // Strong beats land on the chord tone nearest the last note.
                    int best = 0;
                    // The comparison is strict, so a tie keeps the earlier candidate, and 0 is the
                    // starting one: offset 1 falls to 0, offset 3 to 2, and 6 moves to 7.
                    for (const int tone : {-3, 0, 2, 4, 7}) {
                        if (std::abs(tone - offset) < std::abs(best - offset)) {
                            best = tone;
                        }
                    }
                    offset = best;
                } else {
                    constexpr std::array<int, 4> kSteps = {-2, -1, 1, 2};
                    // Weak beats wander by one or two degrees, and the clamp keeps the tune
                    // between -3 and 9 around the chord's root.
                    offset = std::clamp(offset + kSteps[static_cast<std::size_t>(rng_.Below(4))], -3, 9);
                }
                notes.push_back({beat, length, offset});
            }
            beat += length;
        }
        return notes;
    }

    // Plays the notes that start within this bar. In bar 2 of a four-four phrase, beat 9.5 becomes
    // local beat 1.5. Offsets are added to the current chord's degree, so the same tune shifts
    // with the harmony.
    void Lead(int bar, int degree, const Phrase& phrase, int phrase_bar) {
        const auto bar_beats = static_cast<float>(sheet_.beats_per_bar);
        for (const Note& note : phrase) {
            const float local = note.beat - static_cast<float>(phrase_bar) * bar_beats;
            if (local < 0.0f || local >= bar_beats) {
                continue;
            }
            Play(sheet_.lead, Pitch(degree + note.offset, sheet_.lead_octave), note.length * 0.9f,
                 BeatPosition(bar, local), 0.3f * (0.85f + 0.15f * rng_.Uniform()), sheet_.reverb + 0.1f,
                 sheet_.echo_beats > 0.0f ? 0.6f : 0.0f);
        }
    }

    // The roll in a fill bar is added on top of the pattern's own hits, and only for the
    // snare-like parts.
    void Drums(int bar, bool fill) {
        for (const MusicStyleSheet::DrumPart& part : sheet_.drums) {
            for (std::size_t step = 0; step < part.pattern.size(); ++step) {
                if (part.pattern[step] != '.') {
                    Hit(part.drum, BeatPosition(bar, static_cast<float>(step) * 0.25f),
                        part.level * Velocity(part.pattern[step]) * (0.9f + 0.1f * rng_.Uniform()));
                }
            }
            const bool snare_like = part.drum == Drum::Snare || part.drum == Drum::Clap || part.drum == Drum::Brush ||
                                    part.drum == Drum::ChipSnare;
            if (fill && snare_like) {
                // A roll over the section's last beat leads into the next one.
                for (int k = 0; k < 4; ++k) {
                    // In four-four time the roll falls on beats 3, 3.25, 3.5 and 3.75, growing
                    // from 0.4 to 0.76 of the part's level.
                    const float beat = static_cast<float>(sheet_.beats_per_bar - 1) + 0.25f * k;
                    Hit(part.drum, BeatPosition(bar, beat), part.level * (0.4f + 0.12f * k));
                }
            }
        }
    }

    // The echo has to run before the reverb because its repeats also feed the room. Without an
    // echo time the echo buffer is left out, whatever was sent to it.
    std::vector<float> Mix(float gain) {
        if (sheet_.echo_beats > 0.0f) {
            std::vector<float> line(std::max<std::size_t>(1, HoldSamples(sheet_.echo_beats)), 0.0f);
            std::size_t at = 0;
            // Feedback below 1 lets the repeats die out: 0.3 gives 1, 0.3, 0.09 and so on.
            const float feedback = std::clamp(sheet_.echo_feedback, 0.0f, 0.9f);
            synth::FilterWrapped(echo_, [&](float x) {
                const float delayed = line[at];
                line[at] = x + feedback * delayed;
                at = (at + 1) % line.size();
                // Gives back only the delayed sound, since the dry note is in the main mix
                // already.
                return delayed;
            });
            for (std::size_t i = 0; i < length_; ++i) {
                main_[i] += 0.5f * echo_[i];
                reverb_[i] += 0.3f * echo_[i];
            }
        }
        Reverb room(rate_);
        synth::FilterWrapped(reverb_, room);
        for (std::size_t i = 0; i < length_; ++i) {
            main_[i] += reverb_[i];
        }
        // These draws come after all the notes, so turning hiss on does not alter the tune. The
        // hiss is added before the tone filter and is dulled along with the music.
        if (sheet_.hiss > 0.0f) {
            std::vector<float> hiss(length_);
            for (float& sample : hiss) {
                sample = rng_.Signed();
            }
            Biquad band = Biquad::BandPass(4000.0f, 0.5f, rate_);
            synth::FilterWrapped(hiss, [&](float x) { return band.Process(x); });
            for (std::size_t i = 0; i < length_; ++i) {
                main_[i] += sheet_.hiss * hiss[i];
            }
        }
        // The filter is built even when unused, so it gets a cutoff below half the sample rate in
        // that case.
        Biquad tone = Biquad::LowPass(sheet_.tone_hz > 0.0f ? sheet_.tone_hz : 0.45f * rate_, 0.7f, rate_);
        // Takes out content below hearing before Level measures the energy, which would otherwise
        // make the music quieter.
        Biquad rumble = Biquad::HighPass(25.0f, 0.7f, rate_);
        const bool toned = sheet_.tone_hz > 0.0f;
        synth::FilterWrapped(main_, [&](float x) { return rumble.Process(toned ? tone.Process(x) : x); });
        Level(gain);
        return std::move(main_);
    }

    // Every style to the same loudness, then a soft knee so no peak reaches the ceiling.
    void Level(float gain) {
        const float ceiling = std::clamp(gain, 0.05f, 0.95f);
        double energy = 0.0;
        for (const float sample : main_) {
            energy += static_cast<double>(sample) * sample;
        }
        const double rms = std::sqrt(energy / static_cast<double>(std::max<std::size_t>(length_, 1)));
        // Silence has no loudness to scale by, and the division below would be by zero.
        if (rms <= 0.0) {
            return;
        }
        // Aims the average level at a quarter of the ceiling. With a gain of 0.7 that is 0.175,
        // and the knee sits at 0.42: a scaled sample of 0.3 passes unchanged, while 0.9 is bent
        // down to about 0.68.
        const auto scale = static_cast<float>(0.25 * ceiling / rms);
        const float knee = 0.6f * ceiling;
        for (float& sample : main_) {
            const float x = sample * scale;
            const float size = std::abs(x);
            sample = size <= knee
                         ? x
                         : std::copysign(knee + (ceiling - knee) * std::tanh((size - knee) / (ceiling - knee)), x);
        }
    }

    const MusicStyleSheet& sheet_;
    float rate_;
    double beat_samples_ = 0.0;
    double bar_samples_ = 0.0;
    int bars_ = 0;
    std::size_t length_ = 0;
    int key_ = 60;
    // Drives the composition: key, tunes, accents, timing and hiss.
    SynthRandom rng_;
    // Used just for rendering instruments, which happens on a cache miss, so the cache does not
    // disturb the composition's draws.
    SynthRandom voice_rng_;
    std::map<std::tuple<int, int, std::size_t>, std::vector<float>> notes_;
    std::map<int, std::vector<float>> drums_;
    std::vector<float> main_;
    std::vector<float> reverb_;
    std::vector<float> echo_;
};

} // namespace

std::shared_ptr<AudioClip> MusicSynth::Compose(std::string name, const Params& params) {
    Composer composer(MusicStyleSheet::For(params.style), params);
    std::vector<float> samples = composer.Render(params.gain);
    // Repeats the constructor's clamp so that the clip is labelled with the rate it was rendered
    // at; a request for 96000 is rendered and labelled as 48000.
    return AudioClip::FromSamples(std::move(name), std::move(samples), std::clamp(params.sample_rate, 8000, 48000));
}

} // namespace rh
