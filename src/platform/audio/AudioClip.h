#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rh {

class PackedSamples;

/// A sound: its name and length, and (for a backend that outputs sound) its samples. Clips are made once by
/// content code (synthesised engine loops, horns, radio tracks) and shared by the sources that play them.
struct AudioClip {
    std::string name;
    /// Seconds.
    float length = 0.0f;
    int frequency = 44100;
    int channels = 1;
    /// Interleaved 16-bit PCM, full scale ±32767: half the memory of floats, and what the device takes as it
    /// stands. Empty for a clip that only has a length (headless content, tests).
    std::vector<std::int16_t> samples;
    /// Instead of `samples`, a long mono piece (the music) kept at a quarter of their size; the device unpacks it
    /// as it plays.
    std::shared_ptr<const PackedSamples> packed;

    /// True when there is something to hear: samples, packed or not.
    bool HasSound() const { return !samples.empty() || packed != nullptr; }
    /// Packs the samples of a mono clip (others stay as they are), freeing the 16-bit ones.
    void Pack();

    /// Sample `i` as -1..1.
    float Sample(std::size_t i) const { return static_cast<float>(samples[i]) / 32767.0f; }

    /// A clip of `seconds` without samples.
    static std::shared_ptr<AudioClip> Create(std::string name, float seconds);
    /// A clip of the given samples (-1..1, clamped; not-a-number is silence); its length follows from their count.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels = 1);
};

} // namespace rh
