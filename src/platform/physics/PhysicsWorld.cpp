/*
 * Keeps a Bullet world in step with the game's colliders, bodies, joints and wheels. Registering a
 * component makes a proxy and queues work; Resolve later works off the queues in a fixed order:
 * layer changes, attachments, placements, bodies, joints. It runs inside each step and before each
 * ray or sphere query, so both see what was added since. Step then moves poses in, simulates,
 * moves poses out and collects events, which wait for a separate DeliverEvents call. Proxies are
 * owned here, while components and queues hold plain pointers to them, so unregistering has to
 * clear both.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameCosts.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/WheelCollider.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <optional>

namespace rh {

namespace physics_detail {

namespace {

// Bullet's child-pair callbacks are plain function pointers without a context argument, so
// ChildShapesCollide reaches the layer matrix through this pointer.
WorldImpl* g_active_world = nullptr;

// Resting contacts settle this far into each other. At exactly zero a resting body's box only grazes the ground's,
// and Bullet drops the contact whenever rounding lifts it clear: the body sinks a step and "hits" the ground again.
constexpr float kLinearSlop = 0.005f;

// Children of a body's compound carry their own layers, so the layer matrix is checked again per child pair; a
// body's colliders never touch each other.
bool ChildShapesCollide(const btCollisionShape* first, const btCollisionShape* second) {
    const auto* a = static_cast<const ColliderProxy*>(first->getUserPointer());
    const auto* b = static_cast<const ColliderProxy*>(second->getUserPointer());
    if (a == nullptr || b == nullptr || g_active_world == nullptr) {
        return true; // a query probe
    }
    if (a->body != nullptr && a->body == b->body) {
        return false;
    }
    return g_active_world->LayersCollide(a->applied_layer, b->applied_layer);
}

} // namespace

WorldImpl& CurrentWorld() {
    return *Engine::Current().Service<PhysicsWorld>().impl_;
}

// Puts the smaller key first, so two colliders give the same pair whichever is named first: keys 7
// and 3 become 3 and 7, with the collider pointers swapped to match.
ColliderPair MakePair(Collider* first, Collider* second) {
    const std::uint64_t first_key = WorldImpl::KeyOf(*first);
    const std::uint64_t second_key = WorldImpl::KeyOf(*second);
    if (first_key < second_key) {
        return ColliderPair{first_key, second_key, first, second};
    }
    return ColliderPair{second_key, first_key, second, first};
}

// The coarse check, on whole objects. A body's compound may hold several layers, so a pair passes
// if any layer of one side may meet any layer of the other; ChildShapesCollide then decides for
// the single children. Objects without an ObjectInfo are never paired here.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ObjectInfo* a = InfoOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ObjectInfo* b = InfoOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (a->body != nullptr && a->body == b->body) {
        return false;
    }
    if (!world_.LayersMayCollide(a->layers, b->layers)) {
        return false;
    }
    if (a->trigger || b->trigger) {
        // Bullet pairs nothing static or kinematic by default; a rail-driven train must still reach static zones,
        // so any trigger pair with a body on one side counts.
        return a->body != nullptr || b->body != nullptr;
    }
    // Solid contacts need something the solver can push, so kinematic against static, or against
    // another kinematic, makes no pair.
    return a->dynamic || b->dynamic;
}

// Always reports a penetration, without measuring one: the point lies midway between the two
// origins and the depth is a token 1e-5. With origins at x = 0 and x = 2, `on_b` is at x = 1 and
// `on_a` at 1.00001. That is enough where only the fact of touching counts, as for triggers, but
// the result must not be used to push solid shapes apart.
bool OverlapOnlySolver::calcPenDepth(btSimplexSolverInterface&, const btConvexShape*, const btConvexShape*,
                                     const btTransform& a_pose, const btTransform& b_pose, btVector3& v,
                                     btVector3& on_a, btVector3& on_b, btIDebugDraw*) {
    constexpr btScalar kDepth = 1e-5f;
    btVector3 towards_b = b_pose.getOrigin() - a_pose.getOrigin();
    // Shapes with practically the same origin have no direction between them, and normalizing a
    // zero vector would give NaN, so up stands in.
    towards_b = towards_b.length2() > kDepth * kDepth ? towards_b.normalized() : btVector3(0, 1, 0);
    on_b = (a_pose.getOrigin() + b_pose.getOrigin()) * 0.5f;
    on_a = on_b + towards_b * kDepth;
    v = towards_b;
    return true;
}

PairDispatcher::PairDispatcher(btDefaultCollisionConfiguration& config)
    : btCollisionDispatcher(&config), config_(config) {}

btCollisionAlgorithm* PairDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                    const btCollisionObjectWrapper* body1,
                                                    btPersistentManifold* shared_manifold,
                                                    ebtDispatcherQueryType query_type) {
    const ObjectInfo* info0 = InfoOf(body0->getCollisionObject());
    const ObjectInfo* info1 = InfoOf(body1->getCollisionObject());
    const bool trigger = (info0 != nullptr && info0->trigger) || (info1 != nullptr && info1->trigger);
    if (trigger && query_type == BT_CONTACT_POINT_ALGORITHMS) {
        // Only the parts Bullet would test by distance: boxes against boxes, spheres and the like keep their own.
        btCollisionAlgorithmCreateFunc* usual = config_.getCollisionAlgorithmCreateFunc(
            body0->getCollisionShape()->getShapeType(), body1->getCollisionShape()->getShapeType());
        // Two convex hulls always go to Bullet's general convex algorithm. If this pair of shape
        // types gets the same create function, it would go there too, and `overlap_func_` takes
        // its place; other pairs fall through to Bullet's usual choice.
        if (usual ==
            config_.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE)) {
            btCollisionAlgorithmConstructionInfo info;
            info.m_dispatcher1 = this;
            info.m_manifold = shared_manifold;
            return overlap_func_.CreateCollisionAlgorithm(info, body0, body1);
        }
    }
    return btCollisionDispatcher::findAlgorithm(body0, body1, shared_manifold, query_type);
}

WorldImpl::WorldImpl() {
    // All bits set: every layer starts out colliding with every layer, itself included.
    layer_masks_.fill(0xFFFFFFFFu);
    world_.setGravity(ToBt(gravity_));
    world_.getSolverInfo().m_linearSlop = kLinearSlop;
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    // Static colliders are marked sleeping and their boxes refreshed only when they move, so a large world costs
    // nothing per step.
    world_.setForceUpdateAllAabbs(false);
    // The child-shape callbacks are global to Bullet: a second world leaves them to the first.
    if (!RH_ASSERT(g_active_world == nullptr, "one physics world at a time")) {
        return;
    }
    g_active_world = this;
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

// Constraints go first because they refer to the rigid bodies. Each component's `proxy_` is
// cleared as well: components may outlive the world, and Unregister returns at once on a null
// proxy instead of following a dangling one.
WorldImpl::~WorldImpl() {
    for (auto& joint : joints_) {
        DropConstraint(*joint);
        joint->joint->proxy_ = nullptr;
    }
    for (auto& collider : colliders_) {
        if (collider->placement == Placement::Own) {
            world_.removeCollisionObject(collider->object.get());
        }
        collider->collider->proxy_ = nullptr;
    }
    for (auto& body : bodies_) {
        RemoveBodyFromWorld(*body);
        body->body->proxy_ = nullptr;
    }
    world_.getPairCache()->setOverlapFilterCallback(nullptr);
    // Only the world that installed the callbacks takes them down, so destroying a second world
    // leaves the first one's in place.
    if (g_active_world == this) {
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
        g_active_world = nullptr;
    }
}

WorldImpl* WorldImpl::Active() {
    return g_active_world;
}

bool WorldImpl::LayersMayCollide(std::uint32_t layers_a, std::uint32_t layers_b) const {
    // Visits the set bits from the lowest up, since `rest & (rest - 1)` clears the lowest one: for
    // layers 1 and 3 (binary 1010) it looks up mask 1, then mask 3. Testing from one side is
    // enough because SetLayerCollision keeps the matrix symmetric.
    for (std::uint32_t rest = layers_a; rest != 0; rest &= rest - 1) {
        if ((layer_masks_[std::countr_zero(rest)] & layers_b) != 0) {
            return true;
        }
    }
    return false;
}

void WorldImpl::SetLayerCollision(int layer_a, int layer_b, bool collide) {
    if (!RH_ASSERT(layer_a >= 0 && layer_a < 32 && layer_b >= 0 && layer_b < 32, "layers are 0 to 31")) {
        return;
    }
    // Setting what already holds must not queue a refilter, which takes objects out of the world
    // and adds them again.
    if (LayersCollide(layer_a, layer_b) == collide) {
        return;
    }
    if (collide) {
        layer_masks_[layer_a] |= 1u << layer_b;
        layer_masks_[layer_b] |= 1u << layer_a;
    } else {
        // Both halves of the matrix change together: parting layers 3 and 5 clears bit 5 in mask 3
        // and bit 3 in mask 5. Lookups see this at once, but pairs already formed wait for
        // RefilterAll in the next Resolve.
        layer_masks_[layer_a] &= ~(1u << layer_b);
        layer_masks_[layer_b] &= ~(1u << layer_a);
    }
    layers_changed_ = true;
    changed_layer_pairs_.emplace_back(layer_a, layer_b);
}

void WorldImpl::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_.setGravity(ToBt(gravity));
}

std::size_t WorldImpl::BodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const auto& body) { return body->in_world; }));
}

// The nearest registered body on the object or up its parents. A RigidBody without a proxy is
// passed over and the search goes on upwards; null means the collider is static.
BodyProxy* WorldImpl::FindBody(const Transform& transform) {
    for (const Transform* at = &transform; at != nullptr; at = at->Parent()) {
        for (const auto& component : at->gameObject().Components()) {
            if (auto* body = dynamic_cast<RigidBody*>(component.get()); body != nullptr && body->proxy_ != nullptr) {
                return body->proxy_;
            }
        }
    }
    return nullptr;
}

// The flag keeps a collider from being listed twice. Resolve clears it before handling the
// collider, so a mark made during the handling queues it again. MarkRebuild and MarkBodyRebuild
// work the same way.
void WorldImpl::MarkAttach(ColliderProxy& collider) {
    if (!collider.attach_pending) {
        collider.attach_pending = true;
        attach_list_.push_back(&collider);
    }
}

void WorldImpl::MarkRebuild(ColliderProxy& collider) {
    if (!collider.rebuild_pending) {
        collider.rebuild_pending = true;
        rebuild_list_.push_back(&collider);
    }
}

void WorldImpl::MarkBodyRebuild(BodyProxy& body) {
    if (!body.rebuild_pending) {
        body.rebuild_pending = true;
        body_rebuild_list_.push_back(&body);
    }
}

void WorldImpl::Register(Collider& collider) {
    if (collider.proxy_ != nullptr) {
        return;
    }
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &collider;
    // Keys rise in the order of registration and are not reused, which gives pairs an order that
    // does not depend on memory addresses.
    proxy->key = next_collider_key_++;
    collider.proxy_ = proxy.get();
    MarkAttach(*proxy);
    MarkRebuild(*proxy);
    colliders_.push_back(std::move(proxy));
}

// Overlaps are ended and the shape taken out while the proxy still exists. Both queues must drop
// their plain pointers before the last line frees it, or the next Resolve would follow a dead one.
void WorldImpl::Unregister(Collider& collider) {
    ColliderProxy* proxy = collider.proxy_;
    if (proxy == nullptr) {
        return;
    }
    EndOverlaps(*proxy);
    Unplace(*proxy);
    std::erase(attach_list_, proxy);
    std::erase(rebuild_list_, proxy);
    collider.proxy_ = nullptr;
    std::erase_if(colliders_, [proxy](const auto& owned) { return owned.get() == proxy; });
}

void WorldImpl::Register(RigidBody& body) {
    if (body.proxy_ != nullptr) {
        return;
    }
    auto proxy = std::make_unique<BodyProxy>();
    proxy->body = &body;
    // Counts the parents, so a body on a root object has depth 0. Resolve sorts by this to put
    // bodies before those below them in the hierarchy.
    for (const Transform* at = body.transform().Parent(); at != nullptr; at = at->Parent()) {
        ++proxy->depth;
    }
    proxy->info.body = proxy.get();
    body.proxy_ = proxy.get();
    MarkBodyRebuild(*proxy);
    bodies_.push_back(std::move(proxy));
    bodies_unsorted_ = true;
    ++body_epoch_;
    // Colliders below the body that were static, or moved with a body further up, now move with this one.
    for (Collider* below : body.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (below->proxy_ != nullptr) {
            MarkAttach(*below->proxy_);
        }
    }
}

void WorldImpl::Unregister(RigidBody& body) {
    BodyProxy* proxy = body.proxy_;
    if (proxy == nullptr) {
        return;
    }
    // Constraints hold references to the rigid body, so those on either end must go before it
    // leaves the world and is freed with its proxy.
    for (auto& joint : joints_) {
        if (joint->own == proxy || joint->other == proxy) {
            DropConstraint(*joint);
        }
    }
    // Copies the solver's last velocities back to the component while the rigid body still exists,
    // so they are not lost with it. A kinematic body is skipped.
    if (proxy->in_world && !proxy->applied_kinematic) {
        body.velocity_ = ToRh(proxy->rigid->getLinearVelocity());
        body.angular_velocity_ = ToRh(proxy->rigid->getAngularVelocity());
    }
    RemoveBodyFromWorld(*proxy);
    // Its colliders fall back to static or to a body further up.
    for (ColliderProxy* collider : proxy->colliders) {
        if (collider->placement == Placement::Own) {
            WakeTouching(*collider->object);
            world_.removeCollisionObject(collider->object.get());
        }
        // With no body and no placement, the collider is picked up by the next Resolve, which
        // searches for a body again. This proxy is about to be freed, so no collider may keep
        // pointing at it.
        collider->placement = Placement::None;
        collider->body = nullptr;
        MarkAttach(*collider);
        MarkRebuild(*collider);
    }
    proxy->colliders.clear();
    std::erase(body_rebuild_list_, proxy);
    body.proxy_ = nullptr;
    std::erase_if(bodies_, [proxy](const auto& owned) { return owned.get() == proxy; });
    ++body_epoch_;
}

// Makes only the proxy. Building is left to EnsureJoints, which runs once the bodies have been
// rebuilt, so a joint may register before the bodies it connects.
void WorldImpl::Register(Joint& joint) {
    if (joint.proxy_ != nullptr) {
        return;
    }
    auto proxy = std::make_unique<JointProxy>();
    proxy->joint = &joint;
    joint.proxy_ = proxy.get();
    joints_.push_back(std::move(proxy));
}

void WorldImpl::Unregister(Joint& joint) {
    JointProxy* proxy = joint.proxy_;
    if (proxy == nullptr) {
        return;
    }
    DropConstraint(*proxy);
    joint.proxy_ = nullptr;
    std::erase_if(joints_, [proxy](const auto& owned) { return owned.get() == proxy; });
}

// Wheels have no proxy: the list holds the components themselves, so a wheel must be unregistered
// before it is destroyed. Registering twice adds it once.
void WorldImpl::Register(WheelCollider& wheel) {
    if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) {
        wheels_.push_back(&wheel);
    }
    wheel.body_epoch_ = 0;
}

void WorldImpl::Unregister(WheelCollider& wheel) {
    std::erase(wheels_, &wheel);
    wheel.body_ = nullptr;
}

// Brings the Bullet world up to date with the queued changes. Each loop swaps its queue into a
// local list first, because handling an entry may mark others; those land in the emptied queue and
// the loop runs again until nothing is left.
void WorldImpl::Resolve() {
    if (layers_changed_) {
        RefilterAll();
    }
    // Attachments first: a collider's placement depends on which body it moves with.
    while (!attach_list_.empty()) {
        std::vector<ColliderProxy*> pending;
        pending.swap(attach_list_);
        for (ColliderProxy* collider : pending) {
            collider->attach_pending = false;
            BodyProxy* body = FindBody(collider->collider->transform());
            // Comparing bodies alone would miss a static collider that is not placed yet: its body
            // is null and so is the result of the search. The check for `Placement::None` catches
            // it.
            if (body != collider->body || collider->placement == Placement::None) {
                Unplace(*collider);
                collider->body = body;
                MarkRebuild(*collider);
            }
        }
    }
    bool placed = false;
    // Only a large batch is worth an entry in the frame costs: 64 colliders go unmeasured, 65 are
    // measured.
    const std::optional<CostScope> cost =
        rebuild_list_.size() > 64 ? std::optional<CostScope>(std::in_place, "placing colliders") : std::nullopt;
    while (!rebuild_list_.empty()) {
        std::vector<ColliderProxy*> pending;
        pending.swap(rebuild_list_);
        for (ColliderProxy* collider : pending) {
            collider->rebuild_pending = false;
            Place(*collider);
        }
        placed = true;
    }
    // The woken scene's colliders are placed together: once one holds a prepared entry, all that will have theirs.
    if (placed && std::any_of(prepared_meshes_.begin(), prepared_meshes_.end(),
                              [](const auto& entry) { return entry.use_count() > 1; })) {
        prepared_meshes_.clear();
        meshes_prepared_ = false;
    }
    if (bodies_unsorted_) {
        // Stable, so bodies of equal depth keep their order and runs stay repeatable: depths 2, 0,
        // 1, 0 become 0, 0, 1, 2, with the two zeros in their old order.
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const auto& a, const auto& b) { return a->depth < b->depth; });
        bodies_unsorted_ = false;
    }
    // Comes after the placements, so a body is rebuilt when it is settled which colliders it has.
    while (!body_rebuild_list_.empty()) {
        std::vector<BodyProxy*> pending;
        pending.swap(body_rebuild_list_);
        for (BodyProxy* body : pending) {
            body->rebuild_pending = false;
            RebuildBody(*body);
        }
    }
    EnsureJoints();
}

void WorldImpl::RefilterAll() {
    layers_changed_ = false;
    // The broadphase asks the pair filter only when boxes start to overlap, so objects are added again to have
    // their pairs decided by the new matrix. A changed pair of layers is decided again by adding the objects of
    // one of its layers, the one with fewer: the wheels' layer, not the whole world's default one.
    std::array<int, 32> placed{};
    for (const auto& collider : colliders_) {
        if (collider->placement == Placement::Own) {
            ++placed[collider->applied_layer];
        }
    }
    std::uint32_t again = 0;
    for (const auto& [a, b] : changed_layer_pairs_) {
        // With 4 objects on layer 8 and 900 on layer 0, a change of that pair adds the 4 again. A
        // tie takes the first layer. Only colliders with an object of their own are counted, not
        // the parts of a body's compound.
        again |= 1u << (placed[a] <= placed[b] ? a : b);
    }
    changed_layer_pairs_.clear();
    for (auto& collider : colliders_) {
        if (collider->placement == Placement::Own && (again & (1u << collider->applied_layer)) != 0) {
            world_.removeCollisionObject(collider->object.get());
            PlaceOwnObject(*collider);
        }
    }
    for (auto& body : bodies_) {
        // A body carries the layers of all its parts, so one part on a chosen layer is enough to
        // add the whole body again.
        if (body->in_world && (body->info.layers & again) != 0) {
            RemoveBodyFromWorld(*body);
            AddBodyToWorld(*body);
            // Bullet does not move a sleeping body, so one resting on a layer it now passes
            // through would hang in the air unless woken.
            if (!body->applied_kinematic) {
                body->rigid->activate(true);
            }
        }
    }
}

// The order matters: queued changes are resolved before poses go in, and wheels and forces act
// before the solver runs, so they count in this step. Events are only collected at the end, so
// game code reacting to them does not run in the middle of a step.
void WorldImpl::Step(float dt) {
    last_dt_ = dt;
    ApplyPendingMoves();
    PollColliders();
    Resolve();
    SyncBodiesIn(dt);
    EnsureJoints();
    RecordNarrowPoses();
    UpdateWheels(dt);
    ApplyForces();
    // One Bullet step of exactly the fixed step: a maximum of 0 sub-steps makes Bullet take the step as given.
    world_.stepSimulation(dt, 0, dt);
    SyncBodiesOut();
    FindEvents();
}

} // namespace physics_detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
    // A zero or negative step does nothing at all, so queued changes wait for the next real step
    // or query.
    if (dt > 0.0f) {
        impl_->Step(dt);
    }
}

bool PhysicsWorld::PrepareWaking(std::span<GameObject* const> objects) {
    return impl_->PrepareMeshes(objects);
}

void PhysicsWorld::DeliverEvents() {
    impl_->Deliver();
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layer_a, int layer_b, bool ignore) {
    // The game speaks of ignoring a pair, the matrix stores whether it collides, hence the
    // negation here and in the getter.
    impl_->SetLayerCollision(layer_a, layer_b, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer_a, int layer_b) const {
    // The layers index the mask table, so bad ones are turned away first; the answer is then the
    // same as for a pair that collides.
    if (!RH_ASSERT(layer_a >= 0 && layer_a < 32 && layer_b >= 0 && layer_b < 32, "layers are 0 to 31")) {
        return false;
    }
    return !impl_->LayersCollide(layer_a, layer_b);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float max_distance,
                           std::uint32_t layer_mask, RaycastHit* hit, QueryTriggerInteraction triggers,
                           const RigidBody* ignore_body) {
    impl_->Resolve();
    const physics_detail::BodyProxy* ignore = nullptr;
    if (ignore_body != nullptr) {
        // Goes through FindBody, so if the given body is not registered, the nearest registered
        // one above it is ignored instead, or none if there is none.
        ignore = physics_detail::WorldImpl::FindBody(ignore_body->transform());
    }
    return impl_->RaycastNow(origin, direction, max_distance, layer_mask, hit,
                             triggers == QueryTriggerInteraction::Collide, ignore);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layer_mask,
                                                   QueryTriggerInteraction triggers) {
    impl_->Resolve();
    return impl_->OverlapSphereNow(center, radius, layer_mask, triggers == QueryTriggerInteraction::Collide);
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl_->BodyCount();
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->ColliderCount();
}

} // namespace rh
