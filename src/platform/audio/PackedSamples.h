#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rh {

/// Mono 16-bit sound kept at 4 bits a sample (adaptive differential coding: each sample is a step from the last,
/// the step size following the sound's loudness), for long pieces such as the radio's music. The samples are cut
/// into blocks that each note the coder's state at their start, so a piece can be unpacked from any point.
class PackedSamples {
public:
    static constexpr std::size_t kBlockFrames = 1024;

    static PackedSamples Pack(const std::vector<std::int16_t>& pcm);

    std::size_t Frames() const { return frames_; }
    /// Bytes held: a little over a quarter of the 16-bit samples.
    std::size_t Bytes() const;
    /// Writes up to `count` samples from sample `first` on to `out`; returns how many there were.
    std::size_t Unpack(std::size_t first, std::size_t count, std::int16_t* out) const;

private:
    struct Coder {
        std::int32_t predicted = 0;
        std::int32_t step_index = 0;
    };
    struct BlockStart {
        std::int16_t predicted = 0;
        std::uint8_t step_index = 0;
    };

    /// Takes one 4-bit code: the next sample.
    static std::int16_t Decode(Coder& coder, std::uint8_t code);
    /// The code that brings the coder nearest to `sample`, applied to it.
    static std::uint8_t Encode(Coder& coder, std::int16_t sample);

    std::vector<BlockStart> blocks_;
    std::vector<std::uint8_t> codes_; // two a byte, the earlier sample in the low half
    std::size_t frames_ = 0;
};

} // namespace rh
