#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>

namespace rh {

/// The backend for a run with sound: the default sound device (or the one named), or, when none opens, the null
/// backend after one log line saying so. Headless runs skip this and keep the mixer's null backend.
std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(const char* device_name = nullptr);

} // namespace rh
