#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rh {

/// A sound: its name and length, and (for a backend that outputs sound) its samples. Clips are made once by
/// content code (synthesised engine loops, horns, radio tracks) and shared by the sources that play them.
struct AudioClip {
    std::string name;
    /// Seconds.
    float length = 0.0f;
    int frequency = 44100;
    int channels = 1;
    /// Interleaved, -1..1; empty for a clip that only has a length (headless content, tests).
    std::vector<float> samples;

    /// A clip of `seconds` without samples.
    static std::shared_ptr<AudioClip> Create(std::string name, float seconds);
    /// A clip of the given samples; its length follows from their count.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels = 1);
};

} // namespace rh
