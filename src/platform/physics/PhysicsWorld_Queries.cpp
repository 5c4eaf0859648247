/*
 * Answers ray and sphere queries against the colliders in the Bullet world. A query builds a
 * QueryFilter, and a callback applies it twice: MayHit rejects whole collision objects cheaply,
 * then Accepts judges the single collider that was struck. RaycastNow lets the broadphase propose
 * objects and keeps the nearest hit in NearestRay; OverlapSphereNow runs a temporary sphere
 * through Bullet's contact test and returns each collider once. The callbacks hold references to
 * the filter, so it must outlive them.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace rh::physics_detail {

namespace {

// Rays longer than this lose precision in Bullet's single-precision tests; nothing in the world is that far.
constexpr float kLongestRay = 100000.0f;

/// The filters every query shares: the layer mask, triggers only when asked, and optionally one body left out.
struct QueryFilter {
    // One bit per layer; the default of 0 matches no layer.
    std::uint32_t layer_mask = 0;
    bool hit_triggers = false;
    const BodyProxy* ignore = nullptr;

    // A coarse test on the whole object. A body's layers are the union of its colliders' layers,
    // so passing here does not mean that the collider struck will pass. With colliders on layers 2
    // and 5 the union is 36, and a mask of 4 lets the body through.
    bool MayHit(const ObjectInfo* info) const {
        if (info == nullptr || (ignore != nullptr && info->body == ignore)) {
            return false;
        }
        if (info->trigger && !hit_triggers) {
            return false;
        }
        return (info->layers & layer_mask) != 0;
    }

    // The exact test for one collider, on the layer and trigger state applied when it was placed.
    // In the example of mask 4, layer 2 gives 4 >> 2 & 1 = 1 and is accepted, while layer 5 gives
    // 0.
    bool Accepts(const Collider* collider) const {
        const ColliderProxy* proxy = collider != nullptr ? WorldImpl::ProxyOf(*collider) : nullptr;
        return proxy != nullptr && (layer_mask >> proxy->applied_layer & 1u) != 0 &&
               (hit_triggers || !proxy->applied_trigger);
    }
};

/// Where a ray first meets a box (half sizes `half` around the origin of `pose`), as a fraction of from -> to.
/// A ray starting inside the box does not hit it, as with every other shape.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
            btScalar& fraction, btVector3& normal) {
    // In the box's own space its faces lie on the axes. The pose only rotates and moves, so the
    // transposed basis is its inverse rotation and fractions along the ray stay the same.
    const btVector3 start = pose.invXform(from);
    const btVector3 delta = pose.getBasis().transpose() * (to - from);
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int enter_axis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(delta[axis]) < 1e-12f) {
            // Parallel to this pair of faces: between them or never in.
            if (std::abs(start[axis]) > half[axis]) {
                return false;
            }
            continue;
        }
        // Each axis gives the span of fractions between its two faces. A ray from x = -5 to 5
        // against a half size of 1 enters at (-1 + 5) / 10 = 0.4 and leaves at 0.6.
        btScalar t_near = (-half[axis] - start[axis]) / delta[axis];
        btScalar t_far = (half[axis] - start[axis]) / delta[axis];
        // A ray running towards negative coordinates meets the far face first.
        if (t_near > t_far) {
            std::swap(t_near, t_far);
        }
        // The ray is inside only once it has passed into all three spans, so the latest entry
        // counts, and its axis tells which face was struck.
        if (t_near > enter) {
            enter = t_near;
            enter_axis = axis;
        }
        leave = std::min(leave, t_far);
    }
    // No entry axis means that the ray has no length along any axis. enter > leave is a miss, a
    // negative enter puts the start inside or past the box, and above 1 the box lies beyond the
    // end.
    if (enter_axis < 0 || enter > leave || enter < 0.0f || enter > 1.0f) {
        return false;
    }
    fraction = enter;
    btVector3 local(0, 0, 0);
    // The normal points against the ray's travel on the entry axis: a ray moving towards +x
    // strikes the face whose normal is -x.
    local[enter_axis] = delta[enter_axis] > 0.0f ? -1.0f : 1.0f;
    normal = pose.getBasis() * local;
    return true;
}

/// Bullet's answer for one shape, for the shapes it casts well.
struct ShapeRay : btCollisionWorld::RayResultCallback {
    explicit ShapeRay(const btMatrix3x3& shape_basis) : basis(shape_basis) {}

    // Bullet takes the returned fraction as the new limit when it walks a mesh's triangles, so
    // farther triangles are no longer reported. The normal is kept in world space whichever space
    // it came in.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normal_in_world ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    btMatrix3x3 basis;
    btVector3 normal{0, 0, 0};
};

/// The nearest hit along a ray. Bullet casts rays at convex shapes by iterating towards the surface, with an error
/// that grows with the shape: half a unit on a road box two kilometres long, enough to throw a car off its wheels.
/// Boxes, the shape of roads, platforms and zones, are therefore met exactly here; other shapes go to Bullet.
struct NearestRay : btBroadphaseRayCallback {
    // Bullet's broadphase reads the inverse direction, signs and length from the base class, so
    // they must be set before rayTest. The two ends must differ, or normalizing fails; RaycastNow
    // sees to that by requiring positive lengths.
    NearestRay(const QueryFilter& query_filter, const btVector3& ray_from, const btVector3& ray_to)
        : filter(query_filter), from(ray_from), to(ray_to) {
        const btVector3 direction = (to - from).normalized();
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        m_lambda_max = direction.dot(to - from);
    }

    // Candidates do not come in order of distance, so each one is cast and Cast keeps the nearest.
    // Returning true carries on with the search.
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = InfoOf(object);
        if (!filter.MayHit(info)) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
            // A plain shape has no child number, so -1 stands in for it; the compound loop below
            // passes the real index to find the collider behind each child.
            Cast(*object, *shape, object->getWorldTransform(), WorldImpl::ColliderOf(info, -1));
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int child = 0; child < compound->getNumChildShapes(); ++child) {
            Cast(*object, *compound->getChildShape(child),
                 object->getWorldTransform() * compound->getChildTransform(child), WorldImpl::ColliderOf(info, child));
        }
        return true;
    }

    void Cast(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
              Collider* collider) {
        if (!filter.Accepts(collider)) {
            return;
        }
        btScalar fraction = 1.0f;
        btVector3 hit_normal;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            if (!RayBox(from, to, pose, half, fraction, hit_normal)) {
                return;
            }
        } else {
            btVector3 low;
            btVector3 high;
            btScalar aabb_fraction = 1.0f;
            btVector3 aabb_normal;
            // The cheap box test spares the full cast for shapes the ray passes by.
            shape.getAabb(pose, low, high);
            if (!btRayAabb(from, to, low, high, aabb_fraction, aabb_normal)) {
                return;
            }
            ShapeRay single(pose.getBasis());
            // Starting from the nearest fraction so far makes Bullet drop farther hits, which
            // leaves m_collisionObject null.
            single.m_closestHitFraction = closest;
            btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                            btTransform(btMatrix3x3::getIdentity(), to),
                                            const_cast<btCollisionObject*>(&object), &shape, pose, single);
            if (single.m_collisionObject == nullptr) {
                return;
            }
            fraction = single.m_closestHitFraction;
            hit_normal = single.normal;
        }
        // On equal fractions the collider found first stays. The null check lets a first hit at
        // exactly 1, the very end of the ray, count.
        if (hit_collider != nullptr && fraction >= closest) {
            return;
        }
        closest = fraction;
        hit_collider = collider;
        normal = hit_normal;
    }

    const QueryFilter& filter;
    btVector3 from;
    btVector3 to;
    btScalar closest = 1.0f;
    Collider* hit_collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const QueryFilter& filter, const btCollisionObject& probe) : filter_(filter), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.MayHit(InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet may put the probe on either side of the pair, so the other object and its child
        // index are picked by identity.
        const bool probe_first = wrap0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = probe_first ? wrap1 : wrap0;
        Collider* collider = WorldImpl::ColliderOf(InfoOf(other->getCollisionObject()), probe_first ? index1 : index0);
        if (filter_.Accepts(collider)) {
            // A collider touching at several points is added once for each; OverlapSphereNow
            // removes the repeats.
            found.push_back(collider);
        }
        return 0.0f;
    }

    const QueryFilter& filter_;
    const btCollisionObject& probe_;
    std::vector<Collider*> found;
};

} // namespace

bool WorldImpl::RaycastNow(const Vector3& origin, const Vector3& direction, float max_distance,
                           std::uint32_t layer_mask, RaycastHit* hit, bool hit_triggers, const BodyProxy* ignore) {
    const float length_of_direction = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative lengths.
    if (!(length_of_direction > 0.0f) || !(max_distance > 0.0f)) {
        return false;
    }
    const float length = std::min(max_distance, kLongestRay);
    const Vector3 unit = direction / length_of_direction;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * length);
    const QueryFilter filter{layer_mask, hit_triggers, ignore};
    NearestRay callback(filter, from, to);
    broadphase_.rayTest(from, to, callback);
    if (callback.hit_collider == nullptr) {
        return false;
    }
    if (hit != nullptr) {
        const ColliderProxy* proxy = ProxyOf(*callback.hit_collider);
        hit->collider = callback.hit_collider;
        hit->rigidbody = proxy != nullptr && proxy->body != nullptr ? proxy->body->body : nullptr;
        // The fraction refers to the shortened ray, so it is scaled by length and not by
        // max_distance: 0.4 of a 50 unit ray is 20 units.
        hit->distance = callback.closest * length;
        hit->point = origin + unit * hit->distance;
        // If no usable normal came back, the hit faces straight back along the ray.
        const btVector3 normal = callback.normal.length2() > 0.0f ? callback.normal.normalized() : -ToBt(unit);
        hit->normal = ToRh(normal);
    }
    return true;
}

std::vector<Collider*> WorldImpl::OverlapSphereNow(const Vector3& center, float radius, std::uint32_t layer_mask,
                                                   bool hit_triggers) {
    if (!(radius > 0.0f)) {
        return {};
    }
    // The sphere and probe live on the stack and are never added to the world; contactTest needs
    // them only for the length of the call.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    const QueryFilter filter{layer_mask, hit_triggers, nullptr};
    OverlapCollector collector(filter, probe);
    world_.contactTest(&probe, collector);
    std::vector<Collider*> found = std::move(collector.found);
    // Sorting by key makes the result independent of the order in which Bullet visits pairs, and
    // brings repeats side by side, where unique can drop them.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return KeyOf(*a) < KeyOf(*b); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace rh::physics_detail
