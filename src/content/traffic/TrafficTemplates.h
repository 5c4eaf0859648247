#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace rh {

class AudioSource;
class BoxCollider;
class CarColor;
class RigidBody;
class WheelCollider;

/// Render layers of the road users: the session culls both at the traffic distance.
inline constexpr int kCarLayer = 11;
inline constexpr int kStreetUserLayer = 12;

/// Object tags the spawners, the drivers and the reactions look for.
inline constexpr const char* kTrafficTag = "Traffic";
inline constexpr const char* kCarTag = "Car";
inline constexpr const char* kTrafficHumanTag = "TrafficHuman";
/// The object pool every road user comes from and goes back to.
inline constexpr const char* kTrafficPool = "Traffic";

/// Template path of car `index` (0 to 8): "traffic" followed by the index.
std::string CarTemplatePath(int index);

/// The parts of a car template that its driver works with, named in the template exactly as the driver's fields
/// are. A car faces +Z with its origin on the ground under its middle:
///
///     <root>             RigidBody, BoxCollider of the lower body (tag "Car": what a bump touches), CarColor on Body
///       Cabin            BoxCollider of the greenhouse (tag "Traffic": what spawn clearance finds)
///       front_trigger    trigger volume ahead of the bumper (untagged, so two cars' volumes never block each other)
///       wheel_coll_fl/fr/rl/rr   WheelColliders
///       wheel_fl, wheel_fr       front pivots (steer) holding wheel_fl_steerable, wheel_fr_steerable (spin)
///       wheel_rl, wheel_rr       rear wheel meshes (spin)
///       farL, farR, poz_spate0, poz_spate1, stop0, stop1, blinker_l0..., blinker_r0...   lamps, switched off
///       engine_sound, trailer_spawn, shadow
struct CarRig {
    GameObject* root = nullptr;
    RigidBody* rigidbody = nullptr;
    BoxCollider* body_collider = nullptr;
    BoxCollider* cabin_collider = nullptr;
    BoxCollider* front_trigger = nullptr;
    CarColor* car_color = nullptr;
    Transform* wheel_fl = nullptr;
    Transform* wheel_fr = nullptr;
    Transform* wheel_fl_steerable = nullptr;
    Transform* wheel_fr_steerable = nullptr;
    Transform* wheel_rl = nullptr;
    Transform* wheel_rr = nullptr;
    WheelCollider* wheel_coll_fl = nullptr;
    WheelCollider* wheel_coll_fr = nullptr;
    WheelCollider* wheel_coll_rl = nullptr;
    WheelCollider* wheel_coll_rr = nullptr;
    AudioSource* engine_sound = nullptr;
    Transform* trailer_spawn = nullptr;
    GameObject* shadow = nullptr;
    GameObject* farL = nullptr;
    GameObject* farR = nullptr;
    GameObject* poz_spate0 = nullptr;
    GameObject* poz_spate1 = nullptr;
    GameObject* stop0 = nullptr;
    GameObject* stop1 = nullptr;
    /// Front and rear turn-signal lamps of each side, the same number on both.
    std::vector<GameObject*> blinkers_left;
    std::vector<GameObject*> blinkers_right;

    /// Every field found.
    bool Complete() const;
};

/// Builds one car of the pool from its figure, painted `paint`.
GameObject& BuildCar(const CarFigure& figure, const Color& paint);
/// Finds a built car's parts by their names; missing ones stay null.
CarRig CarRigOf(GameObject& car);

/// Registers "traffic0" … "traffic8", one per car of the table, each painted from the palette.
void RegisterCarTemplates(const TrafficTable& table);

} // namespace rh
