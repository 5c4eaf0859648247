/*
 * Picks the clip for a vehicle's engine, horn and brakes, and attaches clips to the scene. Engine,
 * Horn and Brakes hand back a shared clip, which Add puts on a new audio source under the
 * vehicle's object.
 */
#include "content/vehicles/VehicleSounds.h"

#include <utility>

namespace rh {

// Steam and pantograph designs don't overlap, so after both tests just shunter, hood and cab
// remain; the last two share the diesel clip.
std::shared_ptr<const AudioClip> VehicleSounds::Engine(const LocomotiveData& data) {
    if (data.IsSteam()) {
        return AudioClip::Create("engine_steam", 2.0f);
    }
    if (data.HasPantograph()) {
        return AudioClip::Create("engine_electric", 2.0f);
    }
    return AudioClip::Create(data.design == LocomotiveDesign::Shunter ? "engine_shunter" : "engine_diesel", 2.0f);
}

std::shared_ptr<const AudioClip> VehicleSounds::Horn(const LocomotiveData& data) {
    if (data.IsSteam()) {
        return AudioClip::Create("whistle_steam", 2.5f);
    }
    // Electrics carry the high two-tone, diesels the low chord.
    return AudioClip::Create(data.HasPantograph() ? "horn_high" : "horn_low", 2.5f);
}

std::shared_ptr<const AudioClip> VehicleSounds::Brakes() {
    return AudioClip::Create("brake_squeal", 3.0f);
}

// The source belongs to the new child object; the reference returned lets the caller adjust it
// further.
AudioSource& VehicleSounds::Add(GameObject& parent, const char* name, std::shared_ptr<const AudioClip> clip, bool loop,
                                bool play_on_awake) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    auto& source = object.AddComponent<AudioSource>();
    source.clip = std::move(clip);
    source.loop = loop;
    source.play_on_awake = play_on_awake;
    source.spatial_blend = 1.0f;
    source.min_distance = 10.0f;
    source.max_distance = 400.0f;
    return source;
}

} // namespace rh
