#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rh {

/// Sound effects made from a few numbers each: vehicle engines, horns, bells, brakes, wheels on rails, chimes.
/// Every clip is mono at `kSampleRate`, peaks below 1 and is the same for the same parameters and seed. The
/// loops (`EngineLoop`, `RollingLoop`, `Rumble`, `Clatter`) are rendered around a circle, so their last sample
/// runs on into their first and they loop without a click.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    /// A combustion engine at a steady speed; sources raise its pitch with the throttle.
    struct EngineParams {
        float seconds = 2.0f;
        /// Power strokes per second (speed × cylinders / 2 for four strokes).
        float firing_hz = 36.0f;
        /// Resonance of the engine block that each stroke excites.
        float body_hz = 90.0f;
        /// 0..1: how much the strokes vary from one to the next.
        float roughness = 0.35f;
        /// A turbocharger's whine, 0 for none.
        float whine_hz = 0.0f;
        float gain = 0.8f;
        std::uint32_t seed = 1;
    };
    static std::shared_ptr<AudioClip> EngineLoop(std::string name, const EngineParams& params);

    /// An air horn: a chord of reed tones with a short attack, a steady middle and a release.
    struct HornParams {
        std::vector<float> chord_hz = {311.1f, 370.0f, 466.2f};
        float seconds = 2.5f;
        float attack = 0.05f;
        float release = 0.25f;
        /// 0..1: how many overtones the reeds have.
        float brightness = 0.6f;
        float gain = 0.8f;
        std::uint32_t seed = 2;
    };
    static std::shared_ptr<AudioClip> Horn(std::string name, const HornParams& params);

    /// A struck bell rung `strikes` times.
    struct BellParams {
        float pitch_hz = 880.0f;
        int strikes = 4;
        float interval = 0.6f;
        /// Seconds for one strike to fall by 60 dB.
        float decay = 1.6f;
        float gain = 0.7f;
        std::uint32_t seed = 3;
    };
    static std::shared_ptr<AudioClip> Bell(std::string name, const BellParams& params);

    /// Metal on metal under pressure: a few narrow, wavering tones over hiss.
    struct SquealParams {
        float seconds = 3.0f;
        float pitch_hz = 2600.0f;
        float waver = 0.5f;
        float fade_in = 0.15f;
        float fade_out = 0.3f;
        float gain = 0.45f;
        std::uint32_t seed = 4;
    };
    static std::shared_ptr<AudioClip> Squeal(std::string name, const SquealParams& params);

    /// Wheels rolling over rail joints: pairs of knocks (the two axles of a bogie) over a steady rumble.
    struct RollingParams {
        float seconds = 4.0f;
        /// Joints passed per second at normal pitch.
        float joints_per_second = 1.5f;
        /// Seconds between the knocks of one pair.
        float axle_gap = 0.12f;
        float rumble = 0.5f;
        float gain = 0.7f;
        std::uint32_t seed = 5;
    };
    static std::shared_ptr<AudioClip> RollingLoop(std::string name, const RollingParams& params);

    /// A deep, slowly swelling roar (a train on a steel bridge, thunder far away).
    struct RumbleParams {
        float seconds = 6.0f;
        float cutoff_hz = 160.0f;
        /// Hollow resonance of the structure, 0 for none.
        float resonance_hz = 55.0f;
        /// Swells per loop.
        int swells = 3;
        float gain = 0.7f;
        std::uint32_t seed = 6;
    };
    static std::shared_ptr<AudioClip> Rumble(std::string name, const RumbleParams& params);

    /// Irregular metallic impacts (wheels over points and crossings).
    struct ClatterParams {
        float seconds = 3.0f;
        float hits_per_second = 7.0f;
        float ring_hz = 1400.0f;
        float gain = 0.6f;
        std::uint32_t seed = 7;
    };
    static std::shared_ptr<AudioClip> Clatter(std::string name, const ClatterParams& params);

    /// An announcement chime: soft bell tones one after another, the last one left to ring out.
    struct ChimeParams {
        /// Note numbers, 69 = A at 440 Hz.
        std::vector<int> notes = {76, 72, 67};
        float note_seconds = 0.45f;
        float ring = 1.5f;
        float gain = 0.6f;
        std::uint32_t seed = 8;
    };
    static std::shared_ptr<AudioClip> Chime(std::string name, const ChimeParams& params);
};

} // namespace rh
