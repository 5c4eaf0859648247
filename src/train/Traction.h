#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "train/Drive_Wheel.h"

#include <vector>

namespace rh {

class AudioSource;
class RigidBody;

/// The wheel-torque rules the player's locomotive and the computer-driven trains share.
namespace traction {

/// Below this speed a train that is braking or idling is brought to rest rather than left to creep.
inline constexpr float kRestSpeed = 1.0f;
/// Only a train faster than this squeals when braking.
inline constexpr float kBrakeSoundMinSpeed = 3.0f;

/// The tuning every driven wheel takes when the train starts.
struct WheelTuning {
    float max_torque = 0.0f;
    float accelerate_rate = 0.0f;
    float brake_drag = 0.0f;
    float idle_drag = 0.0f;
};

/// Hands the tuning to the driven wheels and gives the brake and horn sounds their 2 m near distance.
void SetUp(const std::vector<Ref<Drive_Wheel>>& wheels, const WheelTuning& tuning, AudioSource* sound_brakes,
           AudioSource* sound_horn);

/// What the power command asks of the wheels this frame.
struct Command {
    float torque = 0.0f;
    float angular_drag = 0.0f;
    bool brake_or_idle = false;
};

/// Positive power drives with `drive_torque`; negative brakes with drag in proportion (and the squeal rule); zero
/// idles. The brake sound stops whenever the train is not braking.
Command Decide(float power, float drive_torque, float brake_drag, float idle_drag, AudioSource* sound_brakes,
               float speed);

void StopIfPlaying(AudioSource* source);
/// While braking: squeal above the threshold speed (one already squealing keeps on), silent below it.
void UpdateBrakeSound(AudioSource* sound_brakes, float speed);
/// Hands `torque` to every driven wheel; while braking or idling the wheels get `angular_drag` and a train slower
/// than the rest speed is stopped, otherwise they get the idle drag.
void DriveWheels(const std::vector<Ref<Drive_Wheel>>& wheels, float torque, bool brake_or_idle, float angular_drag,
                 float idle_drag, float speed, RigidBody* chassis);
/// The fake wheels take the first driven wheel's angles.
void TurnFakeWheels(const std::vector<Ref<Drive_Wheel>>& wheels, const std::vector<Ref<Transform>>& fake_wheels);

} // namespace traction
} // namespace rh
