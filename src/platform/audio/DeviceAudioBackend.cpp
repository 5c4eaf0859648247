/*
 * Tries OpenAL first and, when no device opens, logs the error text and hands back a null backend,
 * so the caller gets a usable object either way.
 */
#include "platform/audio/DeviceAudioBackend.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlAudioBackend.h"
#include "platform/core/Log.h"

namespace rh {

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(const char* device_name) {
    std::string error;
    if (auto device = OpenAlAudioBackend::Open(&error, device_name)) {
        Log::Info("Sound plays on \"{}\"", device->DeviceName());
        return device;
    }
    Log::Warning("Sound is off: {}", error);
    return std::make_unique<NullAudioBackend>();
}

} // namespace rh
