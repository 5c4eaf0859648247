#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace rh {

class Collider;
class RigidBody;
class Transform;

/// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The body the hit collider moves with, or null for a static one.
    RigidBody* rigidbody = nullptr;

    Transform* transform() const;
};

/// The game's entry to the physics world of the running engine: queries, the layer collision matrix, gravity.
/// Queries see colliders as the last physics step placed them (plus any added since).
class Physics {
public:
    Physics() = delete;

    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The nearest collider along the ray within `max_distance` whose layer is in `layer_mask`; triggers only with
    /// `QueryTriggerInteraction::Collide`. A ray that starts inside a collider does not hit it.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance = kInfinity,
                        std::uint32_t layer_mask = kDefaultRaycastLayers, RaycastHit* hit = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Every collider overlapping the sphere, in a stable order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layer_mask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    /// Colliders on these two layers pass through each other and raise no trigger events.
    static void IgnoreLayerCollision(int layer_a, int layer_b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer_a, int layer_b);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

} // namespace rh
