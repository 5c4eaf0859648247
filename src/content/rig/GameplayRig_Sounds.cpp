/*
 * Creates one child of a "Sounds" object per sound table entry, station announcement and radio
 * station, gives each a source with a clip of set length that does not play on awake, and stores
 * its address in the gameplay object, which `rig.main` must already point to.
 */
#include "content/rig/GameplayRigBuild.h"
#include "content/rig/GameplayRigTables.h"
#include "platform/audio/AudioClip.h"

namespace rh::rig {

namespace {

AudioSource& AddSound(GameObject& object, const std::string& clip_name, float seconds, bool loop) {
    auto& source = object.AddComponent<AudioSource>();
    // A clip with only its length: with a sound device the mixer swaps in the synthesised clip of this name.
    source.clip = AudioClip::Create(clip_name, seconds);
    source.loop = loop;
    source.play_on_awake = false;
    return source;
}

} // namespace

void BuildSounds(GameplayRig& rig) {
    MainGameplay& main = *rig.main;
    GameObject& sounds = Place(rig, "Sounds", {});
    for (const SoundEntry& entry : kSounds) {
        GameObject& object = GameObject::Create(entry.name, &sounds.transform());
        // `entry.field` is a pointer to member, so each table row names the field that receives
        // its source.
        main.*entry.field = &AddSound(object, entry.name, entry.seconds, entry.loop);
    }
    for (int i = 0; i < kStationAnnouncements; ++i) {
        GameObject& object = GameObject::Create("sunete_statie" + std::to_string(i), &sounds.transform());
        // Appended in counting order, so a list that starts empty holds "sunete_statie0" at index
        // 0.
        main.sunete_statie.emplace_back(&AddSound(object, object.Name(), 2.0f, false));
    }
    for (int i = 0; i < kRadioStations; ++i) {
        GameObject& object = GameObject::Create("radio" + std::to_string(i), &sounds.transform());
        AudioSource& station = AddSound(object, object.Name(), 30.0f, false);
        station.is_music = true;
        main.allRadioStations.emplace_back(&station);
    }
}

} // namespace rh::rig
