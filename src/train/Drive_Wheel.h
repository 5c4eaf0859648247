#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/RigidBody.h"

namespace rh {

/// One driven wheel of a locomotive, with its own rigid body. The locomotive writes the torque it wants every
/// frame; the wheel ramps towards it (up gradually, down at once) and turns its body about its axle each physics
/// step. The rails read that torque and the body's angular drag (the brake) to move the train.
class Drive_Wheel : public Component {
public:
    /// Collision layer of every driven wheel: wheels never touch the default layer, only each other.
    static constexpr int kWheelLayer = 8;
    static constexpr float kMaxAngularVelocity = 100.0f;

    // Overwritten by the locomotive's values at start; the defaults serve a wheel outside a locomotive.
    float Max_Torque = 800.0f;
    float Accelerate_Rate = 200.0f;
    float Brake_Drag = 5.0f;
    float Idle_Drag = 0.1f;

    Ref<RigidBody> This_RigidBody;
    /// Written by the locomotive every frame.
    float Target_Torque = 0.0f;
    /// The ramped torque that is applied.
    float Current_Torque = 0.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

} // namespace rh
