#pragma once

#include "content/vehicles/VehicleTables.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

#include <memory>

namespace rh {

/// The sounds of the rail vehicles, by the names of the game's synthesised clips (the mixer makes a clip of that
/// name when a source first plays it), chosen by the kind of engine.
class VehicleSounds {
public:
    VehicleSounds() = delete;

    static std::shared_ptr<const AudioClip> Engine(const LocomotiveData& data);
    static std::shared_ptr<const AudioClip> Horn(const LocomotiveData& data);
    static std::shared_ptr<const AudioClip> Brakes();

    /// An audio source on a new child of `parent`, heard from the locomotive's position.
    static AudioSource& Add(GameObject& parent, const char* name, std::shared_ptr<const AudioClip> clip, bool loop,
                            bool play_on_awake);
};

} // namespace rh
