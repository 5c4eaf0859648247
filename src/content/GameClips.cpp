/*
 * A table of named recipes for synthesised sounds, and the two functions that publish it. Each
 * recipe pairs a clip name with a function that makes the clip when given that name, so building
 * the table synthesises nothing. AddGameClips wraps each recipe in a generator for the clip bank,
 * and GameClipNames reads the same table, which keeps the names and their order in step.
 */
#include "content/GameClips.h"

#include "platform/audio/ClipBank.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SoundSynth.h"

#include <functional>
#include <utility>

namespace rh {

namespace {

using Make = std::function<std::shared_ptr<AudioClip>(std::string name)>;

// One row of the table. `name` is a bare pointer, so it must point at text that outlives the
// table, as the string literals below do.
struct ClipRecipe {
    const char* name;
    Make make;
};

// Returns a maker, not a clip. The parameters are captured by value because the maker runs long
// after this call has returned.
Make Engine(float firing_hz, float body_hz, float roughness, float whine_hz, std::uint32_t seed) {
    return [=](std::string name) {
        return SoundSynth::EngineLoop(
            std::move(name),
            {.firing_hz = firing_hz, .body_hz = body_hz, .roughness = roughness, .whine_hz = whine_hz, .seed = seed});
    };
}

// The chord is copied into the closure and copied again into the parameters on each call, so one
// maker can be run more than once with the same result going in.
Make Horn(std::vector<float> chord_hz, float brightness, std::uint32_t seed) {
    return [=](std::string name) {
        return SoundSynth::Horn(std::move(name), {.chord_hz = chord_hz, .brightness = brightness, .seed = seed});
    };
}

Make Music(MusicStyle style, std::uint32_t seed) {
    return [=](std::string name) {
        // A minute of music is 2.6 MB as 16-bit samples; packed it is a quarter of that, unpacked as it plays.
        std::shared_ptr<AudioClip> clip = MusicSynth::Compose(std::move(name), {.style = style, .seed = seed});
        // Packed inside the maker, so the clip is already in its small form when the generator
        // returns it.
        clip->Pack();
        return clip;
    };
}

// Built on the first call and shared afterwards; the reference stays valid for the rest of the
// run. Rows are handed to the bank in the order they stand here, so a new short effect belongs
// above the radio entries.
const std::vector<ClipRecipe>& Recipes() {
    static const std::vector<ClipRecipe> recipes = {
        // Short effects first: the workers make clips in this order and the music can wait.
        {"horn_low", Horn({233.1f, 277.2f, 349.2f}, 0.5f, 11)},
        {"horn_high", Horn({311.1f, 370.0f, 466.2f}, 0.7f, 12)},
        {"whistle_steam", Horn({587.3f, 740.0f, 880.0f}, 0.25f, 13)},
        {"sound_train_horn1", Horn({277.2f, 349.2f, 415.3f}, 0.6f, 14)},
        {"sound_train_horn2", Horn({349.2f, 440.0f, 523.3f}, 0.65f, 15)},
        {"bell", [](std::string name) { return SoundSynth::Bell(std::move(name), {}); }},
        {"crossing_bell",
         [](std::string name) {
             return SoundSynth::Bell(std::move(name),
                                     {.pitch_hz = 1320.0f, .strikes = 4, .interval = 0.5f, .decay = 0.6f});
         }},
        {"bike_bell",
         [](std::string name) {
             return SoundSynth::Bell(std::move(name),
                                     {.pitch_hz = 2200.0f, .strikes = 2, .interval = 0.18f, .decay = 0.4f});
         }},
        {"car_horn",
         [](std::string name) {
             // Calls the synthesiser directly because the Horn helper has no length parameter.
             // Brightness is not given here and keeps the synthesiser's default.
             return SoundSynth::Horn(std::move(name), {.chord_hz = {415.3f, 523.3f}, .seconds = 0.8f, .seed = 16});
         }},
        {"brake_squeal", [](std::string name) { return SoundSynth::Squeal(std::move(name), {}); }},
        {"engine_diesel", Engine(36.0f, 90.0f, 0.35f, 0.0f, 21)},
        {"engine_electric", Engine(120.0f, 240.0f, 0.05f, 1800.0f, 22)},
        {"engine_steam", Engine(4.0f, 70.0f, 0.6f, 0.0f, 23)},
        {"engine_shunter", Engine(28.0f, 110.0f, 0.5f, 0.0f, 24)},
        {"car_engine", Engine(45.0f, 140.0f, 0.25f, 0.0f, 25)},
        {"rolling_loop", [](std::string name) { return SoundSynth::RollingLoop(std::move(name), {}); }},
        {"sound_loop_highspeed",
         [](std::string name) {
             return SoundSynth::RollingLoop(std::move(name), {.joints_per_second = 3.0f, .rumble = 0.7f, .seed = 31});
         }},
        {"sound_loop_intersection", [](std::string name) { return SoundSynth::Clatter(std::move(name), {}); }},
        {"coupling_clank",
         [](std::string name) {
             return SoundSynth::Clatter(std::move(name),
                                        {.seconds = 0.8f, .hits_per_second = 4.0f, .ring_hz = 700.0f, .seed = 32});
         }},
        {"sound_loop_bridge", [](std::string name) { return SoundSynth::Rumble(std::move(name), {}); }},
        {"sunete_statie0",
         [](std::string name) {
             return SoundSynth::Chime(std::move(name), {.notes = {76, 72, 67}});
         }},
        {"sunete_statie1",
         [](std::string name) {
             return SoundSynth::Chime(std::move(name), {.notes = {67, 72, 76, 79}, .seed = 9});
         }},
        {"sunete_statie2",
         [](std::string name) {
             return SoundSynth::Chime(std::move(name), {.notes = {72, 67, 72}, .seed = 10});
         }},
        {"radio0", Music(MusicStyle::Pop, 101)},
        {"radio1", Music(MusicStyle::Swing, 102)},
        {"radio2", Music(MusicStyle::Techno, 103)},
        {"radio3", Music(MusicStyle::Folk, 104)},
        {"radio4", Music(MusicStyle::LoFi, 105)},
        {"radio5", Music(MusicStyle::Rock, 106)},
        {"pause_music", Music(MusicStyle::Ambient, 107)},
    };
    return recipes;
}

} // namespace

void AddGameClips(ClipBank& bank) {
    for (const ClipRecipe& recipe : Recipes()) {
        // The generator owns copies of the maker and the name, so it does not depend on the table.
        // It passes the name as a copy too, leaving its own intact for a further call.
        bank.Add(recipe.name, [make = recipe.make, name = std::string(recipe.name)] { return make(name); });
    }
}

std::vector<std::string> GameClipNames() {
    std::vector<std::string> names;
    for (const ClipRecipe& recipe : Recipes()) {
        names.emplace_back(recipe.name);
    }
    return names;
}

} // namespace rh
