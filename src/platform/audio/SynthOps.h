#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace rh::synth {

/// Hz of a note number (69 = A at 440 Hz); fractions bend the pitch.
inline float NoteHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

/// sin(2π·cycles) from a table: the synthesisers call it for every sample of every note.
float FastSin(double cycles);

/// The band-limiting correction for a hard edge at phase 0 of an oscillator advancing `dt` cycles a sample.
inline float PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return static_cast<float>(x + x - x * x - 1.0);
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return static_cast<float>(x * x + x + x + 1.0);
    }
    return 0.0f;
}

/// A decaying sine made by a two-multiply recursion, for struck things (bells, knocks, chimes).
class DampedSine {
public:
    /// `decay` is seconds to fall by 60 dB; the first sample is 0, so a strike starts without a step.
    DampedSine(float hz, float decay, float amplitude, float sample_rate);
    float Next() {
        const float y = c1_ * y1_ - c2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    /// Samples until it is below 1/1000 of its start.
    std::size_t Length() const { return length_; }

private:
    float c1_ = 0.0f, c2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
    std::size_t length_ = 0;
};

/// Adds `sound` × `gain` into `loop` from `position` on, wrapping past the end to the start.
void AddWrapped(std::vector<float>& loop, std::size_t position, const std::vector<float>& sound, float gain);
/// Adds `sound` × `gain` into `out` from `position` on, dropping what runs past the end.
void AddClipped(std::vector<float>& out, std::size_t position, const std::vector<float>& sound, float gain);

/// Runs `process` (sample in, sample out) over `loop` as if the loop had been playing forever: once to settle
/// the filter's state on the loop's end, then for real, so the state at the first sample follows from the last.
template <typename Process>
void FilterWrapped(std::vector<float>& loop, Process&& process) {
    for (const float sample : loop) {
        process(sample);
    }
    for (float& sample : loop) {
        sample = process(sample);
    }
}

/// Scales to the given peak; silence stays silence.
void Normalize(std::vector<float>& samples, float peak);
/// Ramps the first and last samples in and out (clips that are not loops start and end at 0).
void FadeEdges(std::vector<float>& samples, std::size_t fade_in, std::size_t fade_out);

} // namespace rh::synth
