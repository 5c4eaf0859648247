/*
 * Drives a train without player input: a power set once at start goes through the shared traction
 * rules on each frame, and the late step turns the chassis velocity into speed and engine pitch.
 * The traction rules therefore work with the speed measured in the previous late step. Entering a
 * trigger zone with the matching tag ends the train.
 */
#include "train/TrainControlAnimated.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "train/Traction.h"

namespace rh {

namespace {

/// The AI train measures its speed in kilometres per hour.
constexpr float kSpeedPerUnit = 3.6f;

} // namespace

void TrainControlAnimated::Awake() {
    traction::SetUp(wheels,
                    {.max_torque = Max_Torque,
                     .accelerate_rate = Accelerate_Rate,
                     .brake_drag = Brake_Drag,
                     .idle_drag = Idle_Drag},
                    sound_brakes.Get(), sound_horn.Get());
}

void TrainControlAnimated::Start() {
    // Nothing else ever sets the power, so the train always drives.
    Accelerate();
}

void TrainControlAnimated::Accelerate() {
    // With the default Max_Torque of 1100 this gives 198; being positive it asks for drive, while
    // the amount of torque comes from Update.
    power = Max_Torque * 0.18f;
}

void TrainControlAnimated::Update() {
    RigidBody* chassis = gameObject().GetComponent<RigidBody>();
    if (chassis != nullptr) {
        const Vector3 velocity = chassis->velocity();
        const float length = glm::length(velocity);
        // The cap applies to the raw velocity, not to speed: the default 5 shows up as a speed of
        // 18. The second test prevents a division by zero when the cap is 0 and the train stands.
        if (length >= maxSpeed && length > 0.0f) {
            chassis->SetVelocity(velocity / length * maxSpeed);
        }
    }
    const traction::Command command =
        traction::Decide(power, Max_Torque * direction, Brake_Drag, Idle_Drag, sound_brakes, speed);
    torque = command.torque;
    angular_drag = command.angular_drag;
    brake_or_idle = command.brake_or_idle;
    traction::DriveWheels(wheels, torque, brake_or_idle, angular_drag, Idle_Drag, speed, chassis);
}

void TrainControlAnimated::LateUpdate() {
    traction::TurnFakeWheels(wheels, fake_wheels);
    if (RigidBody* chassis = gameObject().GetComponent<RigidBody>()) {
        speed = glm::length(chassis->velocity()) * kSpeedPerUnit;
    }
    // p itself is not clamped: at a steady speed of 18 it climbs towards 18 while the pitch stays
    // at 2.0.
    p = Mathf::Lerp(p, speed, Time::deltaTime() * 0.5f);
    if (engineSound) {
        engineSound->pitch = Mathf::Clamp(p, 0.9f, 2.0f);
    }
}

void TrainControlAnimated::OnTriggerEnter(Collider& other) {
    if (other.gameObject().Tag() != "DistroyTrainAI") {
        return;
    }
    Log::Debug("Destroy");
    // The template's root is the parent: the whole train goes, wagons included.
    Transform* root = transform().Parent();
    Destroy(root != nullptr ? &root->gameObject() : &gameObject());
}

} // namespace rh
