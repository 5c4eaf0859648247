/*
 * Builds sound clips, either with a length alone or from float samples converted to 16-bit, and
 * can swap the samples of a mono clip for a packed copy.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/PackedSamples.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rh {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = std::max(0.0f, seconds);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // On failure the caller still gets a clip, with its name but no samples and zero length.
    if (!RH_ASSERT(frequency > 0 && channels > 0, "a clip needs a positive frequency and channel count")) {
        return clip;
    }
    clip->frequency = frequency;
    clip->channels = channels;
    // Length counts whole frames: 88200 stereo samples at 44100 give 1 second.
    clip->length =
        static_cast<float>(static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / frequency);
    clip->samples.resize(samples.size());
    std::size_t broken = 0;
    std::transform(samples.begin(), samples.end(), clip->samples.begin(), [&broken](float sample) {
        // Tested before clamping, since a NaN would pass through the clamp; infinities become
        // silence too.
        if (!std::isfinite(sample)) {
            ++broken;
            return std::int16_t{0};
        }
        return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    });
    if (broken > 0) {
        Log::Warning("Sound clip \"{}\" had {} samples that were not numbers; they are silent", clip->name, broken);
    }
    return clip;
}

// Afterwards `samples` is empty, so `Sample` must not be called; a second call changes nothing.
void AudioClip::Pack() {
    if (channels != 1 || samples.empty()) {
        return;
    }
    packed = std::make_shared<const PackedSamples>(PackedSamples::Pack(samples));
    // Swapping with an empty vector releases the memory, whereas `clear` would keep the capacity.
    std::vector<std::int16_t>().swap(samples);
}

} // namespace rh
