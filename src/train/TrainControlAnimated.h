#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "train/Drive_Wheel.h"
#include "train/TrainSession.h"

#include <vector>

namespace rh {

class Collider;

/// A computer-driven train: drives off at a capped speed with the same wheel torque as the player's locomotive.
class TrainControlAnimated : public Component {
public:
    InterfaceRef<TrainSession> main;
    float Max_Torque = 1100.0f;
    float Accelerate_Rate = 400.0f;
    float Brake_Drag = 5.0f;
    float Idle_Drag = 0.1f;
    float direction = 1.0f;
    /// Cap on the length of the body's velocity.
    float maxSpeed = 5.0f;
    float power = 0.0f;
    float torque = 0.0f;
    float angular_drag = 0.0f;
    bool brake_or_idle = false;
    float p = 0.1f;
    Ref<AudioSource> sound_brakes;
    Ref<AudioSource> sound_horn;
    Ref<AudioSource> engineSound;
    /// Length of the body's velocity × 3.6.
    float speed = 0.0f;
    std::vector<Ref<Drive_Wheel>> wheels;
    std::vector<Ref<Transform>> fake_wheels;

    /// Copies the tuning to the wheels.
    void Awake() override;
    void Start() override;
    /// The speed cap, then the traction rule of the player's locomotive with full torque and no reverse.
    void Update() override;
    /// Fake wheels, speed and engine pitch.
    void LateUpdate() override;
    /// A "DistroyTrainAI" zone removes the whole train.
    void OnTriggerEnter(Collider& other) override;

    void Accelerate();
};

} // namespace rh
