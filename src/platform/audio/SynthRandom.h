#pragma once

#include <cstdint>

namespace rh {

/// The synthesisers' own random numbers: seeded per clip, independent of the game's `Random` and of the thread
/// that makes the clip, so a clip is the same on every run and machine.
class SynthRandom {
public:
    explicit SynthRandom(std::uint32_t seed)
        : state_(0x9E3779B97F4A7C15ull ^ (std::uint64_t{seed} * 0xBF58476D1CE4E5B9ull)) {
        Next();
    }

    std::uint32_t Next() {
        // xorshift64*: good enough for noise and dice, and tiny.
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    /// [0, 1).
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    /// [-1, 1).
    float Signed() { return Uniform() * 2.0f - 1.0f; }
    float Range(float low, float high) { return low + (high - low) * Uniform(); }
    /// [0, count), 0 for an empty range.
    int Below(int count) { return count > 0 ? static_cast<int>(Next() % static_cast<std::uint32_t>(count)) : 0; }
    bool Chance(float probability) { return Uniform() < probability; }

private:
    std::uint64_t state_;
};

} // namespace rh
