#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rh {

class Collider;
class RigidBody;

namespace physics_detail {
class WorldImpl;
WorldImpl& CurrentWorld();
} // namespace physics_detail

/// The engine's physics service (`Engine::Current().Service<PhysicsWorld>()`): one Bullet world stepped once per
/// fixed step with exactly that step, after the rails (Order -10) have placed their trains.
///
/// Each step: kinematic bodies and static colliders take their transforms, dynamic bodies take the forces added
/// since the last step, wheel colliders push their bodies, the world steps, dynamic bodies write their transforms,
/// and the trigger and contact events of the step are collected. `DeliverEvents` hands them out in a stable order.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    int Order() const override { return 0; }
    void PhysicsStep(float dt) override;
    void DeliverEvents() override;
    /// Builds the triangle trees of the mesh colliders about to wake, so their first step only places them.
    bool PrepareWaking(std::span<GameObject* const> objects) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int layer_a, int layer_b, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer_a, int layer_b) const;

    /// As `Physics::Raycast`; colliders moving with `ignore_body` are skipped (a wheel's own vehicle).
    bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance, std::uint32_t layer_mask,
                 RaycastHit* hit, QueryTriggerInteraction triggers, const RigidBody* ignore_body = nullptr);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layer_mask,
                                         QueryTriggerInteraction triggers);

    /// Bodies in the simulation and colliders registered, for tests and benchmarks.
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;

private:
    friend physics_detail::WorldImpl& physics_detail::CurrentWorld();
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

} // namespace rh
