#include "platform/audio/AudioClip.h"

#include "platform/core/Assert.h"

#include <algorithm>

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
    if (!RH_ASSERT(frequency > 0 && channels > 0, "a clip needs a positive frequency and channel count")) {
        return clip;
    }
    clip->frequency = frequency;
    clip->channels = channels;
    clip->length =
        static_cast<float>(static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / frequency);
    clip->samples = std::move(samples);
    return clip;
}

} // namespace rh
