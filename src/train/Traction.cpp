/*
 * Turns a power value into wheel torque, drag and brake sound. A controller calls SetUp once, then
 * each frame passes the result of Decide on to DriveWheels, and afterwards lets TurnFakeWheels
 * copy the wheel angles. Nothing is kept here between calls: the state lives in the wheels, the
 * bodies and the audio sources.
 */
#include "train/Traction.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"

namespace rh::traction {

void StopIfPlaying(AudioSource* source) {
    if (source != nullptr && source->isPlaying()) {
        source->Stop();
    }
}

Command Decide(float power, float drive_torque, float brake_drag, float idle_drag, AudioSource* sound_brakes,
               float speed) {
    if (power > 0.0f) {
        StopIfPlaying(sound_brakes);
        return {.torque = drive_torque, .angular_drag = idle_drag, .brake_or_idle = false};
    }
    if (power < 0.0f) {
        UpdateBrakeSound(sound_brakes, speed);
        // Power is negative here, so the drag comes out positive: -1 with a brake drag of 5 gives
        // 2.5, and -2 gives the full 5.
        return {.torque = 0.0f, .angular_drag = power * -0.5f * brake_drag, .brake_or_idle = true};
    }
    StopIfPlaying(sound_brakes);
    return {.torque = 0.0f, .angular_drag = idle_drag, .brake_or_idle = true};
}

void UpdateBrakeSound(AudioSource* sound_brakes, float speed) {
    if (sound_brakes == nullptr) {
        return;
    }
    if (speed <= kBrakeSoundMinSpeed) {
        StopIfPlaying(sound_brakes);
    } else if (!sound_brakes->isPlaying()) {
        sound_brakes->Play();
    }
}

void DriveWheels(const std::vector<Ref<Drive_Wheel>>& wheels, float torque, bool brake_or_idle, float angular_drag,
                 float idle_drag, float speed, RigidBody* chassis) {
    for (const Ref<Drive_Wheel>& wheel : wheels) {
        if (!wheel) {
            continue;
        }
        // Written before the body check, so a wheel without a body still gets its target torque.
        wheel->Target_Torque = torque;
        RigidBody* wheel_body = wheel->This_RigidBody.Get();
        if (wheel_body == nullptr) {
            continue;
        }
        if (brake_or_idle) {
            wheel_body->angularDrag = angular_drag;
            // The stop is made from inside the wheel loop, so it needs at least one wheel with a
            // body; further wheels just set the same zero again.
            if (speed < kRestSpeed && chassis != nullptr) {
                chassis->SetVelocity(Vector3(0.0f));
            }
        } else {
            wheel_body->angularDrag = idle_drag;
        }
    }
}

void SetUp(const std::vector<Ref<Drive_Wheel>>& wheels, const WheelTuning& tuning, AudioSource* sound_brakes,
           AudioSource* sound_horn) {
    for (const Ref<Drive_Wheel>& wheel : wheels) {
        if (!wheel) {
            continue;
        }
        wheel->Max_Torque = tuning.max_torque;
        wheel->Accelerate_Rate = tuning.accelerate_rate;
        wheel->Brake_Drag = tuning.brake_drag;
        wheel->Idle_Drag = tuning.idle_drag;
    }
    for (AudioSource* source : {sound_brakes, sound_horn}) {
        if (source != nullptr) {
            source->min_distance = 2.0f;
        }
    }
}

void TurnFakeWheels(const std::vector<Ref<Drive_Wheel>>& wheels, const std::vector<Ref<Transform>>& fake_wheels) {
    // The first wheel is the model for the fake ones, so an empty first slot skips the copy even
    // if later wheels exist.
    if (fake_wheels.empty() || wheels.empty() || !wheels.front()) {
        return;
    }
    const Vector3 wheel_angles = wheels.front()->transform().EulerAngles();
    for (const Ref<Transform>& fake_wheel : fake_wheels) {
        if (fake_wheel) {
            fake_wheel->SetEulerAngles(wheel_angles);
        }
    }
}

} // namespace rh::traction
