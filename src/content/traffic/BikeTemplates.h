#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/core/GameObject.h"

#include <string>

namespace rh {

class Animator;
class AudioSource;
class BoxCollider;
class RigidBody;
class WheelCollider;

/// Template path of bike `index` (0 to 2): "bike" followed by the index.
std::string BikeTemplatePath(int index);

/// The rider's two animation states.
inline constexpr const char* kScooterState = "scooter";
inline constexpr const char* kScooterStopState = "scooter_stop";

/// The parts of a bike template, named as the rider component's fields. A bike faces +Z, origin on the ground:
///
///     <root>          RigidBody, BoxCollider (tag "Traffic")
///       front_trigger trigger volume ahead of it (untagged)
///       wheel_coll_f, wheel_coll_r   WheelColliders
///       wheel_f (front pivot) holding wheel_f_steerable; wheel_r
///       Rider         Animator with "scooter" (riding, the default) and "scooter_stop" (a foot down)
///       far, poz_spate, stop   lamps, switched off; engine_sound; shadow
struct BikeRig {
    GameObject* root = nullptr;
    RigidBody* rigidbody = nullptr;
    BoxCollider* body_collider = nullptr;
    BoxCollider* front_trigger = nullptr;
    Transform* wheel_f = nullptr;
    Transform* wheel_f_steerable = nullptr;
    Transform* wheel_r = nullptr;
    WheelCollider* wheel_coll_f = nullptr;
    WheelCollider* wheel_coll_r = nullptr;
    Animator* driver_animator = nullptr;
    GameObject* far = nullptr;
    GameObject* poz_spate = nullptr;
    GameObject* stop = nullptr;
    AudioSource* engine_sound = nullptr;
    GameObject* shadow = nullptr;

    bool Complete() const;
};

GameObject& BuildBike(const BikeFigure& figure, const WalkerFigure& rider);
BikeRig BikeRigOf(GameObject& bike);

/// Registers "bike0" … "bike2".
void RegisterBikeTemplates(const TrafficTable& table);

} // namespace rh
