/*
 * Squeezes 16-bit samples into 4-bit codes and turns them back. Packing and unpacking share one
 * running state, a predicted sample and an index into the step table, and both advance it through
 * the same decoding step, so they stay in agreement. Each block start stores that state, which
 * lets unpacking begin there instead of at sample 0.
 */
#include "platform/audio/PackedSamples.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace rh {

namespace {

// Eight places up roughly doubles the step (16 to 34), so index moves act as ratios rather than
// fixed amounts.
constexpr std::array<std::int32_t, 89> kSteps = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How the step size moves after each code's magnitude: small codes shrink it, large ones grow it.
constexpr std::array<std::int32_t, 8> kStepMoves = {-1, -1, -1, -1, 2, 4, 6, 8};

} // namespace

// The low three bits select a whole, half and quarter step, and bit 8 is the sign. At index 0 the
// step is 7, so code 7 adds 0 + 7 + 3 + 1 = 11 and moves the index to 8, where the step is 16.
std::int16_t PackedSamples::Decode(Coder& coder, std::uint8_t code) {
    const std::int32_t step = kSteps[static_cast<std::size_t>(coder.step_index)];
    std::int32_t change = step >> 3;
    if ((code & 4) != 0) {
        change += step;
    }
    if ((code & 2) != 0) {
        change += step >> 1;
    }
    if ((code & 1) != 0) {
        change += step >> 2;
    }
    // Clamping keeps the prediction within 16 bits, so the narrowing casts here and in the block
    // starts lose nothing.
    coder.predicted = std::clamp(coder.predicted + ((code & 8) != 0 ? -change : change), -32768, 32767);
    coder.step_index = std::clamp(coder.step_index + kStepMoves[code & 7], 0, static_cast<std::int32_t>(88));
    return static_cast<std::int16_t>(coder.predicted);
}

std::uint8_t PackedSamples::Encode(Coder& coder, std::int16_t sample) {
    const std::int32_t step = kSteps[static_cast<std::size_t>(coder.step_index)];
    std::int32_t difference = sample - coder.predicted;
    std::uint8_t code = 0;
    if (difference < 0) {
        code = 8;
        difference = -difference;
    }
    // The difference in whole, half and quarter steps: the decoder adds these and an eighth.
    if (difference >= step) {
        code |= 4;
        difference -= step;
    }
    if (difference >= step >> 1) {
        code |= 2;
        difference -= step >> 1;
    }
    if (difference >= step >> 2) {
        code |= 1;
    }
    // Advancing by the decoded value, not the true sample, keeps rounding errors from piling up.
    // From prediction 0 and step 7, sample 10 gives code 6, which decodes to 7 + 3 = 10.
    Decode(coder, code);
    return code;
}

PackedSamples PackedSamples::Pack(const std::vector<std::int16_t>& pcm) {
    PackedSamples packed;
    packed.frames_ = pcm.size();
    packed.blocks_.reserve((pcm.size() + kBlockFrames - 1) / kBlockFrames);
    packed.codes_.assign((pcm.size() + 1) / 2, 0);
    Coder coder;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        if (i % kBlockFrames == 0) {
            // The state is saved before the block's first sample is encoded, because unpacking
            // decodes that sample from it.
            packed.blocks_.push_back(
                {static_cast<std::int16_t>(coder.predicted), static_cast<std::uint8_t>(coder.step_index)});
        }
        const std::uint8_t code = Encode(coder, pcm[i]);
        packed.codes_[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? code : code << 4);
    }
    return packed;
}

std::size_t PackedSamples::Bytes() const {
    return codes_.size() + blocks_.size() * sizeof(BlockStart);
}

// `out` needs room for `count` samples or as many as remain, whichever is less.
std::size_t PackedSamples::Unpack(std::size_t first, std::size_t count, std::int16_t* out) const {
    if (first >= frames_) {
        return 0;
    }
    // Limiting `count` by what remains before adding keeps a huge `count` from overflowing the
    // sum.
    const std::size_t end = first + std::min(count, frames_ - first);
    const std::size_t block = first / kBlockFrames;
    Coder coder{blocks_[block].predicted, blocks_[block].step_index};
    // Decoding has to start at the block's first sample to rebuild the state. For `first` = 1500
    // it starts at 1024 and discards 476 samples.
    for (std::size_t i = block * kBlockFrames; i < end; ++i) {
        const std::uint8_t both = codes_[i / 2];
        const std::int16_t sample = Decode(coder, i % 2 == 0 ? both & 15 : both >> 4);
        if (i >= first) {
            *out++ = sample;
        }
    }
    return end - first;
}

} // namespace rh
