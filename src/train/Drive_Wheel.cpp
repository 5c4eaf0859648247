#include "train/Drive_Wheel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace rh {

void Drive_Wheel::Start() {
    This_RigidBody = gameObject().GetComponent<RigidBody>();
    if (!This_RigidBody) {
        Log::Warning("Drive_Wheel {} has no rigid body", gameObject().Name());
        return;
    }
    This_RigidBody->maxAngularVelocity = kMaxAngularVelocity;
    This_RigidBody->angularDrag = Idle_Drag;
    // The wheels ride on the rails, not on the ground: keep them out of the default layer's contacts.
    gameObject().SetLayer(kWheelLayer);
    Physics::IgnoreLayerCollision(0, kWheelLayer, true);
    Physics::IgnoreLayerCollision(kWheelLayer, kWheelLayer, false);
}

void Drive_Wheel::Update() {
    // Torque builds up gradually and falls back at once, in either direction of travel.
    const float max_step = 2.0f * Accelerate_Rate * Time::deltaTime();
    if (Target_Torque >= 0.0f) {
        Current_Torque = Target_Torque > Current_Torque ? Mathf::MoveTowards(Current_Torque, Target_Torque, max_step)
                                                        : Target_Torque;
    } else {
        Current_Torque = Target_Torque < Current_Torque ? Mathf::MoveTowards(Current_Torque, Target_Torque, max_step)
                                                        : Target_Torque;
    }
}

void Drive_Wheel::FixedUpdate() {
    if (This_RigidBody) {
        This_RigidBody->AddRelativeTorque({Current_Torque, 0.0f, 0.0f});
    }
}

} // namespace rh
