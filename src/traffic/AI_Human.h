#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

#include <array>
#include <vector>

namespace rh {

class AI_TrafficHumans;
class Animator;
class Collider;
class RigidBody;

/// A pedestrian from the pool "Traffic": paces between the two ends of its sidewalk segment, turns aside while
/// another walker's body touches its avoidance volume, and falls as a rag doll when something calls `Hit`. Checks
/// every 3 seconds whether the focus has left it behind and then goes back to the pool. Uses Awake, LateUpdate and
/// the trigger events.
class AI_Human : public Component {
public:
    Ref<AI_TrafficHumans> trafficScript;
    /// Found when the walker is created.
    Ref<RigidBody> rigidbody;
    bool go = false;
    float lastTime = 0.0f;
    Ref<Transform> player;
    float despawn_distance = 250.0f;
    float speed = 2.0f;
    /// The segment end the walker is heading for (0 or 1).
    int curr_wp = 1;
    bool avoid_human = false;
    /// Set by the template: the root of the rag doll's parts, the walking animation and the walker's own body.
    Ref<GameObject> human;
    Ref<Animator> animator;
    Ref<Collider> main_collider;
    bool hit = false;
    std::array<Vector3, 2> waypoints{};

    void Initiate(AI_TrafficHumans* m_trafficScript, const Vector3& m_wp0, const Vector3& m_wp1, Transform* m_player);
    /// Colliders under `human` on and bodies there dynamic when `on`; colliders off and bodies kinematic otherwise.
    void SetRagdoll(bool on);
    /// The rule of `SetRagdoll` for any figure's rag doll under `root`. Switched off, the parts' bodies and joints
    /// also leave the physics world, so a crowd of walkers costs the step only their own capsules.
    static void SwitchRagdoll(GameObject& root, bool on);
    /// Knocks the walker down: it stops walking and its parts fall where it stood. For a car that runs into it or
    /// anything else in the scene; the walker lies there for `kLyingSeconds` of unpaused play, then gets up and
    /// walks on, unless the focus leaves it behind first.
    void Hit();
    /// Back to the pool, and one walker fewer for the spawner.
    void KillMe();

    void Awake() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static constexpr const char* kTag = "TrafficHuman";
    static constexpr float kLyingSeconds = 8.0f;

private:
    struct PartPose {
        Ref<Transform> part;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    /// Puts a fallen figure back together: rag doll off, every part at its built pose, the walker's own collider
    /// and body as they were, so a walker given back after a hit comes out of the pool standing.
    void StandUp();
    void Walk(float dt);
    float GroundHeight(const Vector3& at) const;

    std::vector<PartPose> rest_poses_;
    // Unpaused seconds since the hit.
    float lying_ = 0.0f;
};

} // namespace rh
