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

/// The parts of a walker template, named as the walker component's fields:
///
///     <root>      tag "TrafficHuman", kinematic RigidBody that never drifts once made dynamic (every axis held,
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
WalkerRig WalkerRigOf(GameObject& walker);

/// Switches the ragdoll under `human`: every collider below it enabled and every body below it dynamic when
/// `on`, colliders disabled and bodies kinematic (following the animation) otherwise.
void SetRagdoll(GameObject& human, bool on);

/// Registers "TrafficHuman0" … "TrafficHuman5".
void RegisterWalkerTemplates(const TrafficTable& table);

} // namespace rh
