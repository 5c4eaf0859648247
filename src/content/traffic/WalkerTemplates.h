#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace rh {

class Animator;
class CapsuleCollider;
class RigidBody;

/// Template path of walker `index` (0 to 5): "TrafficHuman" followed by the index.
std::string WalkerTemplatePath(int index);

/// The walker's animation state.
inline constexpr const char* kWalkState = "walk";
/// Walkers are drawn on their own layer, which the session culls a little nearer than the cars.
inline constexpr int kWalkerLayer = 18;
/// A walker's pace in metres a second, close to the walk clip's stride.
inline constexpr float kWalkerSpeed = 2.0f;

/// The parts of a walker template, named as the walker component's fields:
///
///     <root>      AI_Human, tag "TrafficHuman", kinematic RigidBody that never drifts once made dynamic (every axis
///     held,
///                 so a knocked-down walker's parts are not dragged by it), CapsuleCollider `main_collider`,
///                 Animator "walk"
///       avoid     trigger a little wider than the body: it meets other walkers' capsules
///       human     the ragdoll: every part of the figure with its own kinematic RigidBody, a disabled collider,
///                 and a CharacterJoint to the pelvis or the torso
struct WalkerRig {
    GameObject* root = nullptr;
    RigidBody* rigidbody = nullptr;
    CapsuleCollider* main_collider = nullptr;
    GameObject* avoid = nullptr;
    GameObject* human = nullptr;
    Animator* animator = nullptr;
    /// The ragdoll's bodies, pelvis first.
    std::vector<RigidBody*> parts;

    bool Complete() const;
};

GameObject& BuildWalker(const WalkerFigure& figure);
/// A walking figure without body or collider, for anyone else who walks a figure themselves (a pedestrian on a
/// zebra crossing): builds the figure "human" under `holder`, on `layer`, and an Animator on `holder` playing the
/// walkers' "walk" loop. Move `holder` at `kWalkerSpeed` and the feet keep pace.
Animator& AddWalkingFigure(GameObject& holder, const WalkerFigure& look, int layer = kWalkerLayer);
WalkerRig WalkerRigOf(GameObject& walker);

/// Switches the ragdoll under `human`: every collider below it enabled and every body below it dynamic when
/// `on`, colliders disabled and bodies kinematic otherwise (out of the physics world, following the animation),
/// as the walker's own `SetRagdoll` does.
void SetRagdoll(GameObject& human, bool on);

/// Registers "TrafficHuman0" … "TrafficHuman5".
void RegisterWalkerTemplates(const TrafficTable& table);

} // namespace rh
