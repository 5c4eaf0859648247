/*
 * Builds sound effects from parameters alone: each public method adds decaying sine partials,
 * oscillators and filtered noise into a float buffer, and Finish sets its level and wraps it as a
 * clip. Knocks, bells and notes come from Strike, often with a NoiseBurst on top for the contact.
 * The engine, rolling, rumble and clatter sounds repeat, so they place hits and run filters
 * through the wrapping helpers, while horn, bell, squeal and chime end in silence through
 * FadeEdges. Each method seeds one generator and draws from it in sequence, so adding, removing or
 * reordering a draw changes whatever is drawn after it.
 */
#include "platform/audio/SoundSynth.h"

#include "platform/audio/Biquad.h"
#include "platform/audio/SynthOps.h"
#include "platform/audio/SynthRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rh {

namespace {

using synth::AddClipped;
using synth::AddWrapped;
using synth::DampedSine;
using synth::FastSin;
using synth::FilterWrapped;

// Filters and oscillators here are tuned against this rate, and Finish stamps the clip with the
// same constant. If the two differed, the clip would play at the wrong pitch and speed.
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);
// The highest partial any effect adds, kept clear of Nyquist so nothing folds back as a whistle.
constexpr float kHighestPartial = 0.45f * kRate;

// Gives the length of a whole clip. The floor of 0.05 s means a zero or negative duration still
// yields a buffer with samples in it, which the divisions by length further down depend on.
std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.05f) * kRate));
}

// Converts an offset or a short span, so unlike Samples it may return 0. Negative times are raised
// to 0 before the cast, because converting a negative double to an unsigned type is undefined.
std::size_t At(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kRate)));
}

// Takes the buffer by value so callers can move it in. A gain above 0.95 is lowered to 0.95, which
// keeps a little headroom below full scale.
std::shared_ptr<AudioClip> Finish(std::string name, std::vector<float> samples, float gain) {
    synth::Normalize(samples, std::clamp(gain, 0.0f, 0.95f));
    return AudioClip::FromSamples(std::move(name), std::move(samples), SoundSynth::kSampleRate);
}

// A short scrape of filtered noise that swells in over a millisecond, so even the sharpest knock has no step.
std::vector<float> NoiseBurst(SynthRandom& rng, float centre_hz, float q, float decay) {
    Biquad band = Biquad::BandPass(centre_hz, q, kRate);
    // At seven decay times the envelope is down to exp(-7), about 0.0009, so the burst can simply
    // stop there. A decay of 0.003 s gives 21 ms.
    const std::size_t length = At(decay * 7.0);
    const float ramp = kRate * 0.001f;
    std::vector<float> burst(length);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float envelope = std::min(1.0f, static_cast<float>(i) / ramp) * std::exp(-t / decay);
        burst[i] = band.Process(rng.Signed()) * envelope;
    }
    return burst;
}

// One strike of several decaying partials: {Hz, seconds to fall silent, amplitude} each.
struct Partial {
    float hz;
    float decay;
    float amplitude;
};

// Sums the partials into a buffer as long as the longest one. Partials at or below 0 Hz, or too
// high for the sample rate, are dropped, so callers can multiply a base pitch freely. If none is
// left the result is empty, and callers must cope with that.
std::vector<float> Strike(const std::vector<Partial>& partials) {
    std::size_t length = 0;
    std::vector<DampedSine> oscillators;
    for (const Partial& partial : partials) {
        if (partial.hz <= 0.0f || partial.hz >= kHighestPartial) {
            continue;
        }
        oscillators.emplace_back(partial.hz, partial.decay, partial.amplitude, kRate);
        length = std::max(length, oscillators.back().Length());
    }
    std::vector<float> out(length);
    for (DampedSine& oscillator : oscillators) {
        for (float& sample : out) {
            sample += oscillator.Next();
        }
    }
    return out;
}

std::vector<float> Noise(SynthRandom& rng, std::size_t length) {
    std::vector<float> noise(length);
    for (float& sample : noise) {
        sample = rng.Signed();
    }
    return noise;
}

// Smoothly wandering value in -1..1 that picks a new target every `step` seconds.
class Wander {
public:
    // The pole is the share of the remaining distance covered per sample. With a step of 0.05 s
    // and a smooth of 0.08 s, the value covers 1 - exp(-0.625), about 46%, of the way before the
    // next target. The generator is held by reference, so it must outlive this object, and its
    // draws mix with those of the caller.
    Wander(SynthRandom& rng, float step, float smooth)
        : rng_(rng), step_(At(step)), pole_(1.0f - std::exp(-1.0f / (smooth * kRate))) {}
    float Next() {
        // The count starts at 0, so the first call already picks a target. The inner max avoids a
        // modulo by zero when the step rounds to no samples.
        if (count_++ % std::max<std::size_t>(step_, 1) == 0) {
            target_ = rng_.Signed();
        }
        value_ += (target_ - value_) * pole_;
        return value_;
    }

private:
    SynthRandom& rng_;
    std::size_t step_;
    float pole_;
    std::size_t count_ = 0;
    float target_ = 0.0f;
    float value_ = 0.0f;
};

float SmoothRamp(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

} // namespace

std::shared_ptr<AudioClip> SoundSynth::EngineLoop(std::string name, const EngineParams& params) {
    SynthRandom rng(params.seed);
    const std::size_t length = Samples(params.seconds);
    const float roughness = std::clamp(params.roughness, 0.0f, 1.0f);
    const float firing_hz = std::max(params.firing_hz, 1.0f);
    // Whole rounds of six strokes, so that the uneven cylinders repeat in step with the loop.
    const int firings = std::max(6, static_cast<int>(std::lround(params.seconds * firing_hz / 6.0f)) * 6);
    // Kept fractional so that rounding does not pile up from stroke to stroke. For 2 s at 20 Hz,
    // 40 / 6 rounds to 7 rounds, giving 42 firings, so the loop really fires at 21 Hz.
    const double interval = static_cast<double>(length) / firings;
    std::vector<float> loop(length);

    // Four variants of the stroke, each with its body pitch moved by up to 4%, keep the loop from
    // sounding like one sample repeated. The size must match the rng.Below(4) that picks among
    // them.
    std::array<std::vector<float>, 4> pulses;
    for (auto& pulse : pulses) {
        const float body = std::max(params.body_hz, 20.0f) * (1.0f + 0.04f * rng.Signed());
        pulse = Strike({{body, 0.09f, 1.0f}, {body * 0.5f, 0.06f, 0.7f}, {body * 2.7f, 0.03f, 0.25f}});
        AddClipped(pulse, 0, NoiseBurst(rng, 1800.0f, 0.8f, 0.006f), 0.6f);
    }
    // One fixed loudness per cylinder, between 0.65 and 1 at full roughness. Index k % 6 returns
    // to cylinder 0 just as the loop restarts, because the firings are a multiple of six.
    std::array<float, 6> balance{};
    for (float& cylinder : balance) {
        cylinder = 1.0f - roughness * 0.35f * rng.Uniform();
    }
    for (int k = 0; k < firings; ++k) {
        // At full roughness a stroke moves by at most 6% of the interval. The half interval added
        // below puts the first one no earlier than 0.44 of an interval, and the last one still
        // starts inside the loop.
        const double jitter = rng.Signed() * roughness * 0.06 * interval;
        const auto position = static_cast<std::size_t>(std::max(0.0, k * interval + jitter + interval * 0.5));
        const float amplitude = balance[static_cast<std::size_t>(k % 6)] * (1.0f - roughness * 0.25f * rng.Uniform());
        AddWrapped(loop, position, pulses[static_cast<std::size_t>(rng.Below(4))], amplitude);
    }

    // The steady tone under the strokes; whole cycles per loop keep it continuous across the seam.
    const double whine_cycles = std::round(std::max(params.whine_hz, 0.0f) * length / kRate);
    // About three pitch wobbles a second, rounded to whole cycles for the same reason as the whine
    // and at least one: 1.5 s gives 4.5, rounded to 5.
    const double wobble_cycles = std::max(1.0, std::round(params.seconds * 3.0));
    for (std::size_t i = 0; i < length; ++i) {
        const double phase = static_cast<double>(i) / static_cast<double>(length);
        // FastSin takes its phase in cycles, not radians. Using the firing count as the frequency
        // locks this tone and its octave to the strokes and closes both at the seam.
        float tone = 0.35f * FastSin(phase * firings) + 0.15f * FastSin(phase * firings * 2.0);
        if (whine_cycles > 0.0) {
            tone += 0.05f * FastSin(phase * whine_cycles + 0.01 * FastSin(phase * wobble_cycles));
        }
        loop[i] += tone;
    }
    Biquad low = Biquad::LowPass(4000.0f, 0.7f, kRate);
    Biquad high = Biquad::HighPass(30.0f, 0.7f, kRate);
    // Both filters run after strokes and tone are mixed, so they shape the sum. The lambda
    // captures them by reference because they carry state from one sample to the next.
    FilterWrapped(loop, [&](float x) { return high.Process(low.Process(x)); });
    return Finish(std::move(name), std::move(loop), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::Horn(std::string name, const HornParams& params) {
    SynthRandom rng(params.seed);
    const std::size_t length = Samples(params.seconds);
    const float brightness = std::clamp(params.brightness, 0.0f, 1.0f);
    const float attack = std::max(params.attack, 0.005f);
    const float release = std::max(params.release, 0.01f);
    const float duration = static_cast<float>(length) / kRate;
    std::vector<float> out(length);
    constexpr std::size_t kTable = 2048;
    for (const float chord_hz : params.chord_hz) {
        const float hz = std::clamp(chord_hz, 20.0f, 4000.0f);
        // One cycle of a reed: falling overtones, as many as fit below Nyquist.
        const int harmonics = std::min(static_cast<int>(4 + brightness * 14), static_cast<int>(kHighestPartial / hz));
        // Sets how fast the overtones fall: the second one stands at 0.33 of the first when
        // brightness is 0, and at 0.57 when it is 1.
        const float slope = 1.6f - 0.8f * brightness;
        // The extra entry repeats the start of the cycle. The phase stays below 1, so the index
        // reaches at most 2047 and reading index + 1 for the interpolation stays inside the table.
        std::vector<float> table(kTable + 1);
        for (std::size_t i = 0; i <= kTable; ++i) {
            const double x = static_cast<double>(i) / kTable;
            float value = 0.0f;
            for (int h = 1; h <= std::max(harmonics, 1); ++h) {
                value += FastSin(x * h) / std::pow(static_cast<float>(h), slope);
            }
            table[i] = value;
        }
        // Each note gets its own slight detune of up to 0.3%, vibrato rate and starting phase, so
        // the notes of a chord beat against each other instead of locking together.
        const float detune = 1.0f + 0.003f * rng.Signed();
        const float vibrato_hz = 5.0f + rng.Uniform();
        double phase = rng.Uniform();
        for (std::size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The reeds start a little flat and settle as the air pressure builds.
            const float bend = 1.0f - 0.025f * std::exp(-t / 0.08f);
            const float vibrato = 1.0f + 0.002f * FastSin(t * vibrato_hz);
            // The pitch changes from sample to sample, so the phase is accumulated. Computing it
            // as frequency times time would make it jump whenever the bend or vibrato moved.
            phase += hz * detune * bend * vibrato / kRate;
            phase -= std::floor(phase);
            const double position = phase * kTable;
            const auto index = static_cast<std::size_t>(position);
            const auto fraction = static_cast<float>(position - static_cast<double>(index));
            out[i] += table[index] + (table[index + 1] - table[index]) * fraction;
        }
    }
    // The breath noise sits at three times the first note's pitch. With no notes the band falls
    // back to 600 Hz and the horn is breath alone.
    Biquad breath_band =
        Biquad::BandPass(params.chord_hz.empty() ? 600.0f : params.chord_hz.front() * 3.0f, 1.5f, kRate);
    Biquad flare = Biquad::Peak(1200.0f, 1.0f, 4.0f, kRate);
    Biquad low = Biquad::LowPass(5500.0f, 0.7f, kRate);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The two ramps multiply, so a horn shorter than attack plus release does not reach full
        // level but still rises and falls smoothly. It is applied after the filters, so their
        // ringing fades too.
        const float envelope = SmoothRamp(t / attack) * SmoothRamp((duration - t) / release);
        const float breath = 0.4f * breath_band.Process(rng.Signed());
        out[i] = low.Process(flare.Process(out[i] + breath)) * envelope;
    }
    synth::FadeEdges(out, 32, 32);
    return Finish(std::move(name), std::move(out), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::Bell(std::string name, const BellParams& params) {
    SynthRandom rng(params.seed);
    const int strikes = std::max(params.strikes, 1);
    const float decay = std::max(params.decay, 0.05f);
    const float hz = std::max(params.pitch_hz, 40.0f);
    const float interval = std::max(params.interval, 0.05f);
    // The partials of a cast bell, each dying faster than the one below it.
    constexpr std::array<float, 9> kRatio = {0.5f, 1.0f, 1.19f, 1.5f, 2.0f, 2.52f, 2.67f, 3.0f, 4.2f};
    // The three tables are read with one index, so they must keep the same order and size. Lives
    // and levels are scaled by the decay and by a random factor per strike.
    constexpr std::array<float, 9> kLevel = {0.35f, 1.0f, 0.6f, 0.35f, 0.5f, 0.25f, 0.2f, 0.15f, 0.1f};
    constexpr std::array<float, 9> kLife = {1.4f, 1.0f, 0.8f, 0.7f, 0.6f, 0.45f, 0.4f, 0.35f, 0.25f};
    // Leaves room for the last strike to ring for one decay plus 0.05 s. The lowest partial is
    // given 1.4 decays and can reach past that, so the closing fade is needed to end it without a
    // step.
    std::vector<float> out(Samples((strikes - 1) * interval + decay + 0.05f));
    for (int s = 0; s < strikes; ++s) {
        std::vector<Partial> partials;
        for (std::size_t p = 0; p < kRatio.size(); ++p) {
            partials.push_back({hz * kRatio[p], decay * kLife[p], kLevel[p] * (0.85f + 0.3f * rng.Uniform())});
        }
        std::vector<float> strike = Strike(partials);
        AddClipped(strike, 0, NoiseBurst(rng, std::min(hz * 4.0f, 9000.0f), 1.0f, 0.003f), 0.5f);
        // Strikes are added, not written over, so a new one sounds on top of the ringing of those
        // before. Each is up to 10% softer at random.
        AddClipped(out, At(s * interval), strike, 1.0f - 0.1f * rng.Uniform());
    }
    synth::FadeEdges(out, 0, At(0.03));
    return Finish(std::move(name), std::move(out), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::Squeal(std::string name, const SquealParams& params) {
    SynthRandom rng(params.seed);
    const std::size_t length = Samples(params.seconds);
    const float duration = static_cast<float>(length) / kRate;
    const float hz = std::clamp(params.pitch_hz, 200.0f, 8000.0f);
    const float waver = std::clamp(params.waver, 0.0f, 1.0f);
    // The ratios are not whole numbers, which gives a metallic sound instead of a clear note. Each
    // mode keeps its own phase so that the shared bend moves them all without a jump.
    constexpr std::array<float, 4> kMode = {1.0f, 1.41f, 2.03f, 2.76f};
    constexpr std::array<float, 4> kLevel = {1.0f, 0.5f, 0.3f, 0.15f};
    std::array<double, 4> phases{};
    Wander pitch(rng, 0.05f, 0.08f);
    Wander flutter(rng, 0.03f, 0.02f);
    Biquad hiss = Biquad::HighPass(3000.0f, 0.7f, kRate);
    std::vector<float> out(length);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float bend = 1.0f + waver * 0.03f * pitch.Next();
        const float level = 0.75f + 0.25f * flutter.Next();
        float sample = 0.0f;
        for (std::size_t m = 0; m < kMode.size(); ++m) {
            const float mode_hz = hz * kMode[m] * bend;
            // Pitches up to 8000 Hz are accepted, so upper modes can pass the limit. Such a mode
            // is silent and its phase stands still while it is above.
            if (mode_hz < kHighestPartial) {
                phases[m] += mode_hz / kRate;
                sample += kLevel[m] * FastSin(phases[m]);
            }
        }
        const float envelope = SmoothRamp(t / std::max(params.fade_in, 0.01f)) *
                               SmoothRamp((duration - t) / std::max(params.fade_out, 0.01f));
        out[i] = (sample * level + 0.15f * hiss.Process(rng.Signed())) * envelope;
    }
    synth::FadeEdges(out, 32, 32);
    return Finish(std::move(name), std::move(out), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::RollingLoop(std::string name, const RollingParams& params) {
    SynthRandom rng(params.seed);
    const std::size_t length = Samples(params.seconds);
    const int joints =
        std::max(1, static_cast<int>(std::lround(params.seconds * std::max(params.joints_per_second, 0.1f))));
    // Dividing the real length by a whole number of joints spaces them evenly across the seam, at
    // the cost of a slightly different rate from the one asked for.
    const double interval = static_cast<double>(length) / joints;
    std::array<std::vector<float>, 4> knocks;
    for (auto& knock : knocks) {
        knock = Strike({{110.0f * (1.0f + 0.05f * rng.Signed()), 0.06f, 1.0f},
                        {420.0f * (1.0f + 0.05f * rng.Signed()), 0.03f, 0.5f},
                        {1700.0f * (1.0f + 0.08f * rng.Signed()), 0.015f, 0.3f}});
        AddClipped(knock, 0, NoiseBurst(rng, 2500.0f, 0.9f, 0.004f), 0.5f);
    }
    // Rumble of the wheels on the rail head: filtered noise, looped through its filter.
    std::vector<float> loop = Noise(rng, length);
    Biquad rumble = Biquad::LowPass(180.0f, 0.7f, kRate);
    Biquad rail = Biquad::BandPass(3500.0f, 1.0f, kRate);
    // Scaled up to 3 because a 180 Hz low-pass keeps only a small part of white noise. The faint
    // rail hiss has a level of its own and stays when rumble is 0.
    const float rumble_level = std::clamp(params.rumble, 0.0f, 1.0f) * 3.0f;
    FilterWrapped(loop, [&](float x) { return rumble_level * rumble.Process(x) + 0.05f * rail.Process(x); });
    const std::size_t gap = At(std::max(params.axle_gap, 0.01f));
    for (int j = 0; j < joints; ++j) {
        // The tenth of an interval outweighs the 1% jitter, so the value cannot be negative when
        // cast. With an interval of 24000 samples the first knock lands between 2160 and 2640.
        const auto position = static_cast<std::size_t>(j * interval + rng.Signed() * 0.01 * interval + interval * 0.1);
        const float amplitude = 0.85f + 0.15f * rng.Uniform();
        // One bogie's two axles, then the next car's, softer.
        AddWrapped(loop, position, knocks[static_cast<std::size_t>(rng.Below(4))], amplitude);
        AddWrapped(loop, position + gap, knocks[static_cast<std::size_t>(rng.Below(4))], amplitude * 0.85f);
        const auto next = position + static_cast<std::size_t>(interval * 0.42);
        AddWrapped(loop, next, knocks[static_cast<std::size_t>(rng.Below(4))], amplitude * 0.6f);
        // For the last joint, a long axle gap can push this start past the end of the loop, so
        // AddWrapped has to carry it round to the beginning.
        AddWrapped(loop, next + gap, knocks[static_cast<std::size_t>(rng.Below(4))], amplitude * 0.5f);
    }
    Biquad high = Biquad::HighPass(25.0f, 0.7f, kRate);
    FilterWrapped(loop, [&](float x) { return high.Process(x); });
    return Finish(std::move(name), std::move(loop), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::Rumble(std::string name, const RumbleParams& params) {
    SynthRandom rng(params.seed);
    const std::size_t length = Samples(params.seconds);
    const int swells = std::max(params.swells, 1);
    std::vector<float> loop = Noise(rng, length);
    // Two equal low-passes in series give a steeper cut than one. They must be separate objects,
    // since each keeps its own state.
    Biquad low1 = Biquad::LowPass(std::max(params.cutoff_hz, 20.0f), 0.7f, kRate);
    Biquad low2 = Biquad::LowPass(std::max(params.cutoff_hz, 20.0f), 0.7f, kRate);
    Biquad hollow = Biquad::BandPass(std::max(params.resonance_hz, 20.0f), 4.0f, kRate);
    // A resonance of 0 or less turns the hollow tone off here and skips the booms below. The
    // filter is still built, at its 20 Hz floor, so its design stays valid.
    const float hollow_level = params.resonance_hz > 0.0f ? 1.5f : 0.0f;
    FilterWrapped(loop, [&](float x) { return low2.Process(low1.Process(x)) + hollow_level * hollow.Process(x); });
    for (std::size_t i = 0; i < length; ++i) {
        const double phase = static_cast<double>(i) / static_cast<double>(length);
        // Half cycles are enough because the value is squared. With 3 swells the sine makes 1.5
        // cycles and comes back with its sign flipped, but the square matches at the seam. The
        // level moves between 0.55 and 1.
        const float swell = FastSin(phase * swells * 0.5);
        loop[i] *= 0.55f + 0.45f * swell * swell;
    }
    if (params.resonance_hz > 0.0f) {
        const std::vector<float> boom = Strike({{params.resonance_hz * 0.8f, 0.5f, 1.0f}});
        for (int s = 0; s < swells; ++s) {
            AddWrapped(loop, static_cast<std::size_t>(rng.Uniform() * static_cast<float>(length)), boom, 0.15f);
        }
    }
    Biquad high = Biquad::HighPass(20.0f, 0.7f, kRate);
    FilterWrapped(loop, [&](float x) { return high.Process(x); });
    return Finish(std::move(name), std::move(loop), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::Clatter(std::string name, const ClatterParams& params) {
    SynthRandom rng(params.seed);
    const std::size_t length = Samples(params.seconds);
    const int hits =
        std::max(1, static_cast<int>(std::lround(params.seconds * std::max(params.hits_per_second, 0.1f))));
    const float ring = std::clamp(params.ring_hz, 100.0f, 8000.0f);
    std::vector<float> loop = Noise(rng, length);
    Biquad bed = Biquad::LowPass(220.0f, 0.7f, kRate);
    FilterWrapped(loop, [&](float x) { return 0.4f * bed.Process(x); });
    for (int h = 0; h < hits; ++h) {
        // Draws anew on each call, so the partials of a hit drift apart by up to 4% each. The
        // braced list below is evaluated left to right, which keeps the order of draws fixed.
        auto detune = [&rng] { return 1.0f + 0.04f * rng.Signed(); };
        std::vector<Partial> partials = {{ring * detune(), 0.08f * (0.6f + 0.8f * rng.Uniform()), 1.0f},
                                         {ring * 1.52f * detune(), 0.05f, 0.6f * rng.Uniform()},
                                         {ring * 2.36f * detune(), 0.035f, 0.4f * rng.Uniform()},
                                         {ring * 3.1f * detune(), 0.025f, 0.3f * rng.Uniform()}};
        // About two hits in five also get a low thud, louder than the ring itself.
        if (rng.Chance(0.4f)) {
            partials.push_back({90.0f * detune(), 0.05f, 1.2f});
        }
        std::vector<float> hit = Strike(partials);
        AddClipped(hit, 0, NoiseBurst(rng, 3000.0f, 0.8f, 0.003f), 0.5f);
        // Hits fall anywhere in the loop, with no grid, so they may overlap or leave gaps. One
        // that lands near the end rings on into the start.
        const auto position = static_cast<std::size_t>(rng.Uniform() * static_cast<float>(length));
        AddWrapped(loop, position, hit, 0.5f + 0.5f * rng.Uniform());
    }
    Biquad high = Biquad::HighPass(30.0f, 0.7f, kRate);
    FilterWrapped(loop, [&](float x) { return high.Process(x); });
    return Finish(std::move(name), std::move(loop), params.gain);
}

std::shared_ptr<AudioClip> SoundSynth::Chime(std::string name, const ChimeParams& params) {
    SynthRandom rng(params.seed);
    const float ring = std::max(params.ring, 0.1f);
    const float spacing = std::max(params.note_seconds, 0.05f);
    const auto count = static_cast<int>(params.notes.size());
    // For 3 notes 0.2 s apart with a ring of 1.5 s this is 0.4 + 1.65 = 2.05 s. An empty list
    // counts as no spacing and leaves a buffer with no notes in it.
    std::vector<float> out(Samples(std::max(count - 1, 0) * spacing + ring * 1.1f));
    const std::size_t soft_attack = At(0.004);
    for (int n = 0; n < count; ++n) {
        const float hz = synth::NoteHz(static_cast<float>(params.notes[static_cast<std::size_t>(n)]));
        const bool last = n == count - 1;
        // Only the last note rings in full. Earlier ones are held to three spacings, 0.6 s in that
        // example, so the tune does not blur.
        const float life = last ? ring : std::min(ring, spacing * 3.0f);
        std::vector<float> note = Strike({{hz, life, 1.0f},
                                          {hz * 2.0f, life * 0.5f, 0.35f * (0.8f + 0.4f * rng.Uniform())},
                                          {hz * 3.0f, life * 0.3f, 0.12f},
                                          {hz * 4.07f, life * 0.2f, 0.06f}});
        // A felt mallet: the tone swells in over a few milliseconds instead of starting with a tick.
        for (std::size_t i = 0; i < std::min(soft_attack, note.size()); ++i) {
            // Bounded by the note's size as well, since Strike may return a note shorter than the
            // attack, or an empty one.
            note[i] *= static_cast<float>(i) / static_cast<float>(soft_attack);
        }
        AddClipped(out, At(n * spacing), note, 1.0f);
    }
    synth::FadeEdges(out, 0, At(0.05));
    return Finish(std::move(name), std::move(out), params.gain);
}

} // namespace rh
