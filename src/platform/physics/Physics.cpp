/*
 * Forwards static calls to the PhysicsWorld service of the current engine, so game code needs no
 * reference to the world. The service is looked up on each call and nothing is cached here, so an
 * engine must be current before a query or setting is used.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace rh {

namespace {

PhysicsWorld& World() {
    return Engine::Current().Service<PhysicsWorld>();
}

} // namespace

// Null when the hit holds no collider, as in a default-made RaycastHit.
Transform* RaycastHit::transform() const {
    return collider != nullptr ? &collider->transform() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float max_distance, std::uint32_t layer_mask,
                      RaycastHit* hit, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, max_distance, layer_mask, hit, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layer_mask,
                                              QueryTriggerInteraction triggers) {
    return World().OverlapSphere(center, radius, layer_mask, triggers);
}

void Physics::IgnoreLayerCollision(int layer_a, int layer_b, bool ignore) {
    World().IgnoreLayerCollision(layer_a, layer_b, ignore);
}

// True means the layers pass through each other, the reverse of the collide bits the world stores.
bool Physics::GetIgnoreLayerCollision(int layer_a, int layer_b) {
    return World().GetIgnoreLayerCollision(layer_a, layer_b);
}

Vector3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(const Vector3& gravity) {
    World().SetGravity(gravity);
}

} // namespace rh
