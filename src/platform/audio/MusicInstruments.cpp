/*
 * Synthesises notes and drum hits sample by sample into float buffers. Note picks a recipe per
 * instrument, built from saw oscillators, two-operator FM, a plucked-string loop or plain sines,
 * and shapes most of them with HoldRelease; Hit mostly shapes filtered noise with an exponential
 * decay. Phases are counted in cycles, not radians. Both take their randomness from the caller's
 * generator, so an added or removed draw changes the noise and start phases that follow. Both end
 * by fading the buffer's edges.
 */
#include "platform/audio/MusicInstruments.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/SynthOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rh {

namespace {

using synth::FastSin;
using synth::PolyBlep;

// Rounded to the nearest sample: 0.08 s at 44100 Hz is 3528 samples.
std::size_t Seconds(float seconds, float sample_rate) {
    return static_cast<std::size_t>(std::lround(seconds * sample_rate));
}

// The level of a held note: a linear attack, then full, then a release that bends smoothly down to zero.
float HoldRelease(std::size_t i, std::size_t attack, std::size_t hold, std::size_t release) {
    // An attack of 0 starts at full level and skips the division.
    float level = attack > 0 && i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    if (i >= hold) {
        // Halfway through the release x is 0.5 and the level 0.25. The release multiplies the
        // attack ramp instead of replacing it, so a note let go during its attack fades from where
        // it was, without a jump.
        const float x = 1.0f - static_cast<float>(i - hold) / static_cast<float>(std::max<std::size_t>(release, 1));
        level *= std::max(x, 0.0f) * std::max(x, 0.0f);
    }
    return level;
}

// A rising saw from -1 to 1. The PolyBlep term smooths the drop at the end of each cycle, which
// would otherwise alias audibly on high notes.
class SawOscillator {
public:
    SawOscillator(float hz, float sample_rate, double phase) : dt_(hz / sample_rate), phase_(phase) {}
    float Next() {
        const float value = static_cast<float>(2.0 * phase_ - 1.0) - PolyBlep(phase_, dt_);
        phase_ += dt_;
        // Keeps the phase within 0 to 1, the range the ramp formula expects.
        phase_ -= std::floor(phase_);
        return value;
    }

private:
    double dt_;
    double phase_;
};

// A plucked string: a noise burst circulating in a delay line as long as one period, losing its highs each pass.
std::vector<float> PluckedString(float hz, std::size_t hold, float sample_rate, SynthRandom& rng, float sustain,
                                 float brightness) {
    const std::size_t release = Seconds(0.08f, sample_rate);
    const std::size_t length = hold + release;
    // The averaging in the loop delays by another half sample, so that half is taken off here to
    // stay in tune: 441 Hz at 44100 Hz gives 99.5, split into 99 whole samples and a fraction of
    // 0.5. The floor of 2.5 means the loop only reads samples already written.
    const double period = std::max(2.5, static_cast<double>(sample_rate) / hz - 0.5);
    const auto whole = static_cast<std::size_t>(period);
    const auto fraction = static_cast<float>(period - static_cast<double>(whole));
    // The spare sample is dropped at the end; it also keeps pop_back valid when the length is
    // zero.
    std::vector<float> y(length + 1);
    float smooth = 0.0f;
    const std::size_t ramp = std::max<std::size_t>(1, Seconds(0.001f, sample_rate));
    // Reads from before the start count as silence; without the test the unsigned index would wrap
    // around.
    auto past = [&y](std::size_t n, std::size_t back) { return n >= back ? y[n - back] : 0.0f; };
    for (std::size_t n = 0; n < length; ++n) {
        float excitation = 0.0f;
        // Noise is fed in for the first period only; after that the loop lives on its own echo. A
        // lower `brightness` smooths the noise more and gives a duller pluck, and the 1 ms ramp
        // avoids a click.
        if (n < whole) {
            smooth += brightness * (rng.Signed() - smooth);
            excitation = smooth * std::min(1.0f, static_cast<float>(n) / static_cast<float>(ramp));
        }
        // The delay is rarely a whole number of samples, so `a` and `b` each blend two neighbours,
        // one sample apart from each other.
        const float a = (1.0f - fraction) * past(n, whole) + fraction * past(n, whole + 1);
        const float b = (1.0f - fraction) * past(n, whole + 1) + fraction * past(n, whole + 2);
        // After the hold the string is damped by a finger, so it dies within the release.
        const float loss = n < hold ? sustain : 0.9f;
        // Averaging `a` and `b` takes off some treble on each pass, and `loss` shrinks the whole.
        // With 0.996 at 441 Hz the loss alone leaves about 0.17 after a second; higher strings
        // make more passes and die sooner.
        y[n] = excitation + loss * 0.5f * (a + b);
    }
    y.pop_back();
    return y;
}

// Two-operator FM: a sine whose phase is pushed by another sine, the push fading with `index_decay`.
std::vector<float> FrequencyModulated(float hz, std::size_t hold, float sample_rate, float ratio, float index,
                                      float index_decay, float amp_decay, float release_seconds) {
    const std::size_t release = Seconds(release_seconds, sample_rate);
    const std::size_t attack = Seconds(0.003f, sample_rate);
    std::vector<float> out(hold + release);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        // The push never fades out fully: with an index of 1.8 it starts at 1.95 and settles at
        // 0.15, so the tone goes from bright to nearly pure.
        const auto depth = static_cast<float>(index * std::exp(-t / index_decay) + 0.15);
        const float modulator = depth * FastSin(t * hz * ratio);
        const float amplitude = static_cast<float>(std::exp(-t / amp_decay));
        // The depth is in radians, and dividing by two pi turns it into the cycles FastSin is
        // given.
        out[i] = FastSin(t * hz + modulator / 6.2831853f) * amplitude * HoldRelease(i, attack, hold, release);
    }
    return out;
}

// The sweep values are multiples of the note's frequency, so low and high notes keep the same
// colour. Sweeping from 8 to 2.5 over 0.2 s, a 110 Hz note starts with its cutoff at 880 Hz, is
// near 498 Hz after 0.2 s and approaches 275 Hz.
std::vector<float> ResonantSaw(float hz, std::size_t hold, float sample_rate, float sweep_from, float sweep_to,
                               float sweep_seconds, float q, float release_seconds, SynthRandom& rng) {
    const std::size_t release = Seconds(release_seconds, sample_rate);
    const std::size_t attack = Seconds(0.004f, sample_rate);
    SawOscillator saw(hz, sample_rate, rng.Uniform());
    Biquad filter;
    std::vector<float> out(hold + release);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // New coefficients cost a sine, a cosine and an exponential, so they are made every 32
        // samples. The first pass at i = 0 also replaces the default filter, which would let
        // everything through.
        if (i % 32 == 0) {
            const float t = static_cast<float>(i) / sample_rate;
            const float cutoff = sweep_to + (sweep_from - sweep_to) * std::exp(-t / sweep_seconds);
            filter = [&] {
                Biquad next = Biquad::LowPass(hz * cutoff, q, sample_rate);
                next.CarryStateFrom(filter);
                return next;
            }();
        }
        out[i] = filter.Process(saw.Next()) * HoldRelease(i, attack, hold, release);
    }
    return out;
}

} // namespace

std::vector<float> MusicInstruments::Note(Instrument instrument, float hz, std::size_t hold, float sample_rate,
                                          SynthRandom& rng) {
    std::vector<float> out;
    switch (instrument) {
    case Instrument::Pad: {
        const std::size_t release = Seconds(0.9f, sample_rate);
        // Capped at the hold, so a short pad still reaches full level before its release.
        const std::size_t attack = std::min(hold, Seconds(0.4f, sample_rate));
        // Detuning by 0.4 percent either way makes the saws beat slowly: at 440 Hz the outer two
        // run at 441.76 and 438.24 Hz. Random start phases keep them from lining up at the first
        // sample.
        std::array<SawOscillator, 3> saws = {SawOscillator(hz, sample_rate, rng.Uniform()),
                                             SawOscillator(hz * 1.004f, sample_rate, rng.Uniform()),
                                             SawOscillator(hz * 0.996f, sample_rate, rng.Uniform())};
        Biquad low = Biquad::LowPass(std::min(2000.0f, hz * 4.0f), 0.7f, sample_rate);
        out.resize(hold + release);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float sum = (saws[0].Next() + saws[1].Next() + saws[2].Next()) / 3.0f;
            out[i] = low.Process(sum) * HoldRelease(i, attack, hold, release);
        }
        break;
    }
    case Instrument::Keys:
        // A ratio of 1 keeps the overtones on multiples of the note.
        out = FrequencyModulated(hz, hold, sample_rate, 1.0f, 1.8f, 0.3f, 1.2f, 0.15f);
        break;
    case Instrument::Bell:
        // A ratio of 3.5 puts overtones between the harmonics, which gives the metallic ring.
        out = FrequencyModulated(hz, hold, sample_rate, 3.5f, 2.0f, 0.5f, 1.5f, 0.4f);
        break;
    case Instrument::Pluck:
        out = PluckedString(hz, hold, sample_rate, rng, 0.996f, 0.6f);
        break;
    case Instrument::PluckBass: {
        // Compared with Pluck, more loss and a darker noise burst make a shorter, rounder string.
        out = PluckedString(hz, hold, sample_rate, rng, 0.992f, 0.3f);
        // Has to match the release inside PluckedString, so that the added sine fades out just
        // where the string's buffer ends.
        const std::size_t release = Seconds(0.08f, sample_rate);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / sample_rate;
            out[i] += 0.5f * FastSin(t * hz) * static_cast<float>(std::exp(-t / 0.6)) *
                      HoldRelease(i, Seconds(0.005f, sample_rate), hold, release);
        }
        break;
    }
    case Instrument::Square:
    case Instrument::TriangleBass: {
        const std::size_t release = Seconds(0.06f, sample_rate);
        const std::size_t attack = Seconds(0.005f, sample_rate);
        out.resize(hold + release);
        double phase = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / sample_rate;
            // Sets in after a quarter of a second and sways the pitch by 0.6 percent. It alters
            // the phase step and not the phase, so switching it on causes no jump in the wave.
            const double vibrato = t > 0.25 ? 1.0 + 0.006 * FastSin(t * 5.5) : 1.0;
            const double dt = hz * vibrato / sample_rate;
            float value = 0.0f;
            if (instrument == Instrument::Square) {
                // A square jumps twice per cycle, up at 0 and down at 0.5, so it needs two
                // corrections of opposite sign, the second shifted by half a cycle.
                value = (phase < 0.5 ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
                value *= 0.6f;
            } else {
                // Sixteen steps per half wave, as the old sound chips made it.
                const double triangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                // Rounds to eighths: phase 0.1 gives -0.6, which becomes -0.625. The steps are
                // left unsmoothed, as they make the sound.
                value = static_cast<float>(std::round(triangle * 8.0) / 8.0);
            }
            out[i] = value * HoldRelease(i, attack, hold, release);
            phase += dt;
            phase -= std::floor(phase);
        }
        break;
    }
    case Instrument::Saw:
        out = ResonantSaw(hz, hold, sample_rate, 8.0f, 2.5f, 0.2f, 2.0f, 0.1f, rng);
        break;
    case Instrument::AcidBass:
        // Twice the q of Saw and a faster sweep from higher up make the filter itself heard.
        out = ResonantSaw(hz, hold, sample_rate, 10.0f, 2.0f, 0.15f, 4.0f, 0.06f, rng);
        break;
    case Instrument::Flute: {
        const std::size_t release = Seconds(0.12f, sample_rate);
        const std::size_t attack = Seconds(0.06f, sample_rate);
        // Noise in a band around the octave above the note stands for the player's breath.
        Biquad breath = Biquad::BandPass(hz * 2.0f, 2.0f, sample_rate);
        out.resize(hold + release);
        double phase = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / sample_rate;
            const double vibrato = t > 0.2 ? 1.0 + 0.004 * FastSin(t * 5.0) : 1.0;
            phase += hz * vibrato / sample_rate;
            const float tone = FastSin(phase) + 0.15f * FastSin(phase * 2.0) + 0.05f * FastSin(phase * 3.0);
            out[i] = (tone + 0.3f * breath.Process(rng.Signed())) * HoldRelease(i, attack, hold, release);
        }
        break;
    }
    case Instrument::Distorted: {
        const std::size_t release = Seconds(0.05f, sample_rate);
        const std::size_t attack = Seconds(0.003f, sample_rate);
        // Root, fifth and octave; 1.4983 is seven equal-tempered semitones.
        std::array<SawOscillator, 3> saws = {SawOscillator(hz, sample_rate, rng.Uniform()),
                                             SawOscillator(hz * 1.4983f, sample_rate, rng.Uniform()),
                                             SawOscillator(hz * 2.0f, sample_rate, rng.Uniform())};
        Biquad cabinet = Biquad::LowPass(3000.0f, 0.8f, sample_rate);
        Biquad body = Biquad::Peak(400.0f, 1.0f, 4.0f, sample_rate);
        out.resize(hold + release);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The three are summed before tanh so that they distort together and create new tones
            // between them. The sum can reach about 2.3, or 6.9 after the gain of 3, which tanh
            // squashes to just under 1. The envelope comes after it, so a fading note keeps its
            // full distortion.
            const float sum = saws[0].Next() + 0.8f * saws[1].Next() + 0.5f * saws[2].Next();
            out[i] =
                body.Process(cabinet.Process(std::tanh(3.0f * sum))) * 0.5f * HoldRelease(i, attack, hold, release);
        }
        break;
    }
    case Instrument::SubBass: {
        const std::size_t release = Seconds(0.08f, sample_rate);
        const std::size_t attack = Seconds(0.008f, sample_rate);
        out.resize(hold + release);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / sample_rate;
            out[i] = (FastSin(t * hz) + 0.2f * FastSin(t * hz * 2.0)) * HoldRelease(i, attack, hold, release);
        }
        break;
    }
    }
    // PluckedString damps its tail but has no envelope down to zero, so it relies on this fade for
    // a clean end.
    synth::FadeEdges(out, 8, 32);
    return out;
}

std::vector<float> MusicInstruments::Hit(Drum drum, float sample_rate, SynthRandom& rng) {
    // Noise through a filter, with a linear rise and a fall to about 37 percent every `decay`
    // seconds. The filter is taken by value, so each hit starts with its own memory.
    auto noise_hit = [&](float seconds, float attack, float decay, Biquad filter) {
        std::vector<float> out(Seconds(seconds, sample_rate));
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / sample_rate;
            const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
            out[i] = filter.Process(rng.Signed()) * rise * std::exp(-t / decay);
        }
        return out;
    };
    // Limits the high-pass cutoffs at low sample rates: at 11025 Hz a hat's 7000 Hz becomes about
    // 4961 Hz.
    const float top = 0.45f * sample_rate;
    std::vector<float> out;
    switch (drum) {
    case Drum::Kick:
    case Drum::ChipKick: {
        const bool chip = drum == Drum::ChipKick;
        out.resize(Seconds(chip ? 0.15f : 0.45f, sample_rate));
        double phase = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / sample_rate;
            // The pitch drops quickly, which gives the thump: the normal kick falls from 155 Hz
            // towards 45 Hz and is near 85 Hz after 0.04 s.
            const float hz = chip ? 50.0f + 150.0f * std::exp(-t / 0.03f) : 45.0f + 110.0f * std::exp(-t / 0.04f);
            // Summed step by step because the frequency changes; multiplying time by the current
            // frequency would bend the pitch wrongly.
            phase += hz / sample_rate;
            const float wave = chip ? (std::fmod(phase, 1.0) < 0.5 ? 0.7f : -0.7f) : FastSin(phase);
            // The chip kick reaches zero exactly at its end, while the normal one is still at
            // about 0.22 there and depends on the final fade.
            const float level = chip ? std::max(0.0f, 1.0f - t / 0.15f) : std::exp(-t / 0.3f);
            out[i] = wave * level;
        }
        if (!chip) {
            // A 10 ms tick of noise on top marks the beater's attack.
            synth::AddClipped(out, 0, noise_hit(0.01f, 0.0005f, 0.002f, Biquad::LowPass(3000.0f, 0.7f, sample_rate)),
                              0.3f);
        }
        break;
    }
    case Drum::Snare: {
        out = noise_hit(0.3f, 0.0005f, 0.09f, Biquad::HighPass(1200.0f, 0.7f, sample_rate));
        // The noise is the rattle of the wires; this 185 Hz tone adds the drum's body.
        synth::DampedSine tone(185.0f, 0.12f, 0.6f, sample_rate);
        for (float& sample : out) {
            sample += tone.Next();
        }
        break;
    }
    case Drum::Hat:
        out = noise_hit(0.1f, 0.0005f, 0.025f, Biquad::HighPass(std::min(7000.0f, top), 0.7f, sample_rate));
        break;
    case Drum::OpenHat:
        out = noise_hit(0.5f, 0.0005f, 0.2f, Biquad::HighPass(std::min(7000.0f, top), 0.7f, sample_rate));
        break;
    case Drum::Ride: {
        out = noise_hit(1.0f, 0.0005f, 0.5f, Biquad::HighPass(std::min(5000.0f, top), 0.7f, sample_rate));
        for (float& sample : out) {
            sample *= 0.4f;
        }
        // These frequencies are not multiples of a common audible pitch, so together they sound
        // like metal and not like a note.
        for (const float hz : {523.0f, 811.0f, 1227.0f, 1761.0f, 2423.0f, 3305.0f}) {
            synth::DampedSine partial(hz, 0.8f, 0.1f, sample_rate);
            for (float& sample : out) {
                sample += partial.Next();
            }
        }
        break;
    }
    case Drum::Brush:
        out = noise_hit(0.35f, 0.015f, 0.12f, Biquad::BandPass(3000.0f, 0.7f, sample_rate));
        break;
    case Drum::Clap: {
        out = noise_hit(0.3f, 0.0005f, 0.1f, Biquad::BandPass(1500.0f, 1.0f, sample_rate));
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Three hands a few milliseconds apart, then the room.
            const float t = static_cast<float>(i) / sample_rate;
            // Restarts every 10 ms, giving three bursts within the first 30 ms; each falls from
            // 1.5 to about 0.12 before the next. After that the factor is 1 and only the decay
            // from noise_hit remains.
            const float flam = std::fmod(t, 0.01f);
            out[i] *= t < 0.03f ? 1.5f * std::exp(-flam / 0.004f) : 1.0f;
        }
        break;
    }
    case Drum::Shaker:
        out = noise_hit(0.15f, 0.01f, 0.05f, Biquad::HighPass(std::min(5000.0f, top), 0.7f, sample_rate));
        break;
    case Drum::ChipSnare:
    case Drum::ChipHat: {
        const bool hat = drum == Drum::ChipHat;
        out.resize(Seconds(hat ? 0.06f : 0.2f, sample_rate));
        float held = 0.0f;
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The snare holds each random value for two samples, which makes its noise coarser
            // than the hat's. Index 0 draws in both cases, so `held` is set before use.
            if (hat || i % 2 == 0) {
                held = rng.Signed();
            }
            const float t = static_cast<float>(i) / sample_rate;
            out[i] = held * std::exp(-t / (hat ? 0.02f : 0.07f)) * (hat ? 0.5f : 0.8f);
        }
        break;
    }
    }
    synth::FadeEdges(out, 8, 16);
    return out;
}

} // namespace rh
