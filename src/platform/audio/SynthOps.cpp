/*
 * Supplies the building blocks for synthesised sound: a table sine, a recursive decaying sine,
 * adders that lay one sound into a buffer, and level and edge shaping. Sounds pile up by plain
 * addition with no limit, so `Normalize` belongs after the last add. `FadeEdges` never raises a
 * sample's magnitude, so it can follow without breaking the peak. The sine table is the only
 * shared state and is built on first use.
 */
#include "platform/audio/SynthOps.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace rh::synth {

namespace {

constexpr int kTableSize = 4096;

// The entry past the end repeats sin(2π), giving cell 4095 a right-hand neighbour to interpolate
// towards.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> values{};
        for (int i = 0; i <= kTableSize; ++i) {
            values[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        }
        return values;
    }();
    return table;
}

} // namespace

float FastSin(double cycles) {
    const auto& table = SineTable();
    // Whole cycles drop out, below zero too: -0.25 becomes 0.75, position 3072, and the result is
    // -1.
    const double wrapped = cycles - std::floor(cycles);
    const double position = wrapped * kTableSize;
    const auto index = static_cast<std::size_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

DampedSine::DampedSine(float hz, float decay, float amplitude, float sample_rate) {
    const double w = 2.0 * std::numbers::pi * hz / sample_rate;
    const double samples_to_60db = std::max(1.0, static_cast<double>(decay) * sample_rate);
    // The per-sample factor for which r^n reaches 0.001, or -60 dB, after n samples.
    const double r = std::pow(0.001, 1.0 / samples_to_60db);
    c1_ = static_cast<float>(2.0 * r * std::cos(w));
    c2_ = static_cast<float>(r * r);
    // Seeding the two samples before the first with a·r^n·sin(wn) makes the first output exactly 0.
    y1_ = static_cast<float>(amplitude * std::sin(-w) / r);
    y2_ = static_cast<float>(amplitude * std::sin(-2.0 * w) / (r * r));
    length_ = static_cast<std::size_t>(samples_to_60db);
}

void AddWrapped(std::vector<float>& loop, std::size_t position, const std::vector<float>& sound, float gain) {
    const std::size_t length = loop.size();
    if (length == 0) {
        return;
    }
    // With a loop of 10, position 23 starts at index 3; a sound longer than the loop laps it and
    // overlaps itself.
    std::size_t index = position % length;
    for (const float sample : sound) {
        loop[index] += sample * gain;
        if (++index == length) {
            index = 0;
        }
    }
}

void AddClipped(std::vector<float>& out, std::size_t position, const std::vector<float>& sound, float gain) {
    // Also keeps the unsigned subtraction below from wrapping round.
    if (position >= out.size()) {
        return;
    }
    const std::size_t count = std::min(sound.size(), out.size() - position);
    for (std::size_t i = 0; i < count; ++i) {
        out[position + i] += sound[i] * gain;
    }
}

void Normalize(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (const float sample : samples) {
        largest = std::max(largest, std::abs(sample));
    }
    // Silence would divide by zero.
    if (largest <= 0.0f) {
        return;
    }
    const float scale = peak / largest;
    for (float& sample : samples) {
        sample *= scale;
    }
}

void FadeEdges(std::vector<float>& samples, std::size_t fade_in, std::size_t fade_out) {
    const std::size_t count = samples.size();
    fade_in = std::min(fade_in, count);
    fade_out = std::min(fade_out, count);
    for (std::size_t i = 0; i < fade_in; ++i) {
        // A fade of 4 gives gains 0, 0.25, 0.5, 0.75; a fade of 0 skips the loop and its division.
        samples[i] *= static_cast<float>(i) / static_cast<float>(fade_in);
    }
    for (std::size_t i = 0; i < fade_out; ++i) {
        samples[count - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade_out);
    }
}

} // namespace rh::synth
