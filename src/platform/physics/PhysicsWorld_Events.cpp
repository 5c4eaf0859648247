/*
 * Turns Bullet's contact manifolds into trigger enter and exit events and collision enter events,
 * then hands them to component hooks. FindEvents compares the pairs it finds with overlaps_ and
 * contacts_, the sorted lists kept from the last step, and queues the differences.
 * SweepMovingColliders adds triggers that a fast collider crossed between two poses. Deliver
 * empties both queues later, so those hooks run outside the loops that build the lists. When a
 * collider goes away, EndOverlaps has to queue its exits before Forget runs, because Forget looks
 * at the queues and not at overlaps_.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace rh::physics_detail {

namespace {

// Solid contacts count from this separation: resting contacts hover around zero.
constexpr float kContactDistance = 0.01f;
// A collider that moved further than this share of its smallest size in one step is swept against triggers, so
// it cannot pass through a thin zone between two steps.
constexpr float kSweepShare = 0.25f;

// Null for a collider without a body; SendTo then has no second receiver.
GameObject* BodyObjectOf(const ColliderProxy* proxy) {
    return proxy != nullptr && proxy->body != nullptr ? &proxy->body->body->gameObject() : nullptr;
}

RigidBody* BodyOf(const ColliderProxy* proxy) {
    return proxy != nullptr && proxy->body != nullptr ? proxy->body->body : nullptr;
}

// Hands one event to every active, enabled component of the object, then of the body's object. Hooks run on a copy
// of the component list: they may add components.
template <typename Hook>
void SendTo(GameObject* object, GameObject* body_object, const char* hook_name, Hook&& hook) {
    // A collider on the body's own object would otherwise get the hook twice.
    GameObject* receivers[2] = {object, body_object != object ? body_object : nullptr};
    for (GameObject* receiver : receivers) {
        // Tested as each receiver's turn comes, so a hook on the collider's object that destroys
        // the body's object also stops the second round.
        if (receiver == nullptr || receiver->IsDestroyPending()) {
            continue;
        }
        std::vector<Component*> components;
        for (const auto& component : receiver->Components()) {
            components.push_back(component.get());
        }
        for (Component* component : components) {
            // Tested right before the call, since an earlier hook in this loop may have disabled
            // or destroyed this component. The copied pointers are raw, so a component pending
            // destruction must stay allocated until the loop ends.
            if (!component->isActiveAndEnabled() || component->IsDestroyPending()) {
                continue;
            }
            GuardedCall(component, hook_name, [&hook, component] { hook(*component); });
        }
    }
}

// FindEvents pushes a trigger pair once per contact point, so four touching points leave four
// copies. std::unique drops equal neighbours, hence the sort first; the sorted result is also what
// Contains needs.
void SortUnique(std::vector<ColliderPair>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const ColliderPair& a, const ColliderPair& b) { return a.SameAs(b); }),
                pairs.end());
}

// The list must be sorted by ColliderPair's own order. An unsorted one would miss pairs and give
// false enters and exits.
bool Contains(const std::vector<ColliderPair>& sorted, const ColliderPair& pair) {
    return std::binary_search(sorted.begin(), sorted.end(), pair);
}

// Collects the pairs one swept collider meets. needsCollision filters whole objects, then
// addSingleResult finds the exact collider that was hit. It holds references, so it must not
// outlive the sweep call.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const WorldImpl& world, const ColliderProxy& sweeper, std::vector<ColliderPair>& out)
        : world_(world), sweeper_(sweeper), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Colliders of the same body do not meet each other. The null test keeps two colliders
        // without a body from counting as one body.
        if (info == nullptr || (info->body != nullptr && info->body == sweeper_.body)) {
            return false;
        }
        // A solid collider only meets triggers this way; a trigger meets anything.
        if (!sweeper_.applied_trigger && !info->trigger) {
            return false;
        }
        // A compound can mix layers, so this is a coarse test: children on layers 3 and 5 give the
        // mask 8 + 32 = 40, and one matching layer lets the object through. addSingleResult then
        // checks the layer of the child that was hit.
        return world_.LayersMayCollide(1u << sweeper_.applied_layer, info->layers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        const ObjectInfo* info = InfoOf(result.m_hitCollisionObject);
        // For a compound, Bullet puts the child index in m_triangleIndex. For a mesh the field
        // holds a triangle number, which does no harm because ColliderOf ignores the index when
        // the object has its own collider.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* other = WorldImpl::ColliderOf(info, child);
        const ColliderProxy* other_proxy = other != nullptr ? WorldImpl::ProxyOf(*other) : nullptr;
        if (other_proxy != nullptr && other != sweeper_.collider &&
            world_.LayersCollide(sweeper_.applied_layer, other_proxy->applied_layer)) {
            out_.push_back(MakePair(sweeper_.collider, other));
        }
        return m_closestHitFraction; // keep collecting every hit along the way
    }

    const WorldImpl& world_;
    const ColliderProxy& sweeper_;
    std::vector<ColliderPair>& out_;
};

} // namespace

// An object of its own names its collider directly. For a body's compound, the child shape's user
// pointer, set in BuildShape, leads back to the proxy.
Collider* WorldImpl::ColliderOf(const ObjectInfo* info, int child_index) {
    if (info == nullptr) {
        return nullptr;
    }
    if (info->collider != nullptr) {
        return info->collider->collider;
    }
    // The range test also catches the -1 that a sweep passes when Bullet gives no shape info.
    if (info->body == nullptr || info->body->compound == nullptr || child_index < 0 ||
        child_index >= info->body->compound->getNumChildShapes()) {
        return nullptr;
    }
    const auto* proxy =
        static_cast<const ColliderProxy*>(info->body->compound->getChildShape(child_index)->getUserPointer());
    return proxy != nullptr ? proxy->collider : nullptr;
}

// The body objects are recorded now, so delivery reaches the body each collider had at this moment
// even if that has changed since.
TriggerEvent WorldImpl::MakeTriggerEvent(bool enter, const ColliderPair& pair) const {
    return TriggerEvent{enter, Ref<Collider>(pair.a), Ref<Collider>(pair.b),
                        Ref<GameObject>(BodyObjectOf(pair.a->proxy_)), Ref<GameObject>(BodyObjectOf(pair.b->proxy_))};
}

// Both kinds of event follow one scheme: gather this step's pairs, sort them, compare with the
// last step's list, then swap the lists. The swap comes last because the comparison still needs
// the old list.
void WorldImpl::FindEvents() {
    current_.clear();
    records_.clear();
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        const ObjectInfo* info0 = InfoOf(manifold->getBody0());
        const ObjectInfo* info1 = InfoOf(manifold->getBody1());
        if (info0 == nullptr || info1 == nullptr) {
            continue;
        }
        const bool trigger = info0->trigger || info1->trigger;
        // Two solid objects where neither is dynamic give no collision event. Triggers are exempt,
        // so a kinematic body still sets off a static zone.
        if (!trigger && !info0->dynamic && !info1->dynamic) {
            continue;
        }
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            const float separation = point.getDistance();
            // Manifolds can hold points that do not touch yet. A gap of 0.005 counts for a solid
            // pair but not for a trigger, which needs a separation of zero or less.
            if (separation > (trigger ? 0.0f : kContactDistance)) {
                continue;
            }
            Collider* c0 = ColliderOf(info0, point.m_index0);
            Collider* c1 = ColliderOf(info1, point.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) {
                continue;
            }
            const ColliderPair pair = MakePair(c0, c1);
            if (trigger) {
                current_.push_back(pair);
                continue;
            }
            // Bullet's normal points from body 1 towards body 0.
            const Vector3 normal = ToRh(point.m_normalWorldOnB);
            const Vector3 middle = ToRh((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // When pair.a is c1 the normal is negated, so it points towards pair.a whichever way
            // round the pair is stored.
            records_.push_back(ContactRecord{pair, static_cast<std::uint32_t>(records_.size()), middle,
                                             pair.a == c0 ? normal : -normal, separation});
        }
    }

    // Trigger overlaps: compare with the last step, and add what fast colliders crossed in between.
    SortUnique(current_);
    swept_.clear();
    SweepMovingColliders(swept_);
    SortUnique(swept_);
    changes_.clear();
    // With {P, Q} in overlaps_ and {Q, R} in current_, this loop queues an enter for R and the
    // next one an exit for P; Q gives nothing.
    for (const ColliderPair& pair : current_) {
        if (!Contains(overlaps_, pair)) {
            changes_.push_back({pair, true});
        }
    }
    for (const ColliderPair& pair : overlaps_) {
        if (!Contains(current_, pair)) {
            changes_.push_back({pair, false});
        }
    }
    // A pair crossed completely gets an enter and an exit in the same step. If it is in current_
    // or overlaps_, the loops above have already dealt with it.
    for (const ColliderPair& pair : swept_) {
        if (!Contains(current_, pair) && !Contains(overlaps_, pair)) {
            changes_.push_back({pair, true});
            changes_.push_back({pair, false});
        }
    }
    // std::sort is not stable, so for a crossed pair the enter coming before the exit rests on
    // OverlapChange's own comparison, not on the order of the pushes.
    std::sort(changes_.begin(), changes_.end());
    for (const OverlapChange& change : changes_) {
        trigger_queue_.push_back(MakeTriggerEvent(change.enter, change.pair));
    }
    // current_ is sorted and unique here, which Contains relies on at the next step.
    overlaps_.swap(current_);

    // Solid contacts: OnCollisionEnter for pairs that were not touching at the last step.
    std::sort(records_.begin(), records_.end(), [](const ContactRecord& a, const ContactRecord& b) {
        // The order field keeps a pair's points as they were found, which std::sort alone would
        // not do.
        return a.pair.SameAs(b.pair) ? a.order < b.order : a.pair < b.pair;
    });
    touching_.clear();
    // Each pass takes one run of equal pairs, [i, end). Pairs P, P, Q give the runs 0 to 2 and 2
    // to 3. Record i equals itself, so a run is never empty and the loop moves on.
    for (std::size_t i = 0; i < records_.size();) {
        std::size_t end = i;
        while (end < records_.size() && records_[end].pair.SameAs(records_[i].pair)) {
            ++end;
        }
        const ColliderPair& pair = records_[i].pair;
        // Pushed in the sorted order of records_ and once per run, so touching_ needs no
        // SortUnique before it becomes contacts_.
        touching_.push_back(pair);
        if (!Contains(contacts_, pair)) {
            const ColliderProxy* a = pair.a->proxy_;
            const ColliderProxy* b = pair.b->proxy_;
            // A collider without a body counts as at rest, so against fixed ground the relative
            // velocity is that of the moving body alone.
            const Vector3 velocity_a = a->body != nullptr ? a->body->pre_step_velocity : Vector3(0.0f);
            const Vector3 velocity_b = b->body != nullptr ? b->body->pre_step_velocity : Vector3(0.0f);
            CollisionEvent event{Ref<Collider>(pair.a),
                                 Ref<Collider>(pair.b),
                                 Ref<GameObject>(BodyObjectOf(a)),
                                 Ref<GameObject>(BodyObjectOf(b)),
                                 Ref<RigidBody>(BodyOf(a)),
                                 Ref<RigidBody>(BodyOf(b)),
                                 velocity_a - velocity_b,
                                 {records_.begin() + static_cast<std::ptrdiff_t>(i),
                                  records_.begin() + static_cast<std::ptrdiff_t>(end)}};
            collision_queue_.push_back(std::move(event));
        }
        i = end;
    }
    contacts_.swap(touching_);
}

// Sweeps colliders of awake bodies from their previous pose to the present one. The output may
// hold duplicates in any order; FindEvents sorts it.
void WorldImpl::SweepMovingColliders(std::vector<ColliderPair>& swept) {
    for (auto& owned : bodies_) {
        BodyProxy& body = *owned;
        if (!body.in_world || body.rigid->getActivationState() == ISLAND_SLEEPING) {
            continue;
        }
        for (ColliderProxy* collider : body.colliders) {
            // Place and RebuildBody reset the count to 0. Until two poses are recorded again,
            // previous_pose may belong to an earlier placement, and the sweep would cross space
            // the collider did not travel through.
            if (collider->poses_recorded < 2 || collider->placement == Placement::None) {
                continue;
            }
            const btVector3 travel = collider->pose.getOrigin() - collider->previous_pose.getOrigin();
            // With a smallest size of 0.4 the threshold is 0.1: a move of 0.05 is skipped, a move
            // of 0.3 is swept.
            const float threshold = kSweepShare * collider->min_extent;
            if (travel.length2() <= threshold * threshold) {
                continue;
            }
            SweepCallback callback(*this, *collider, swept);
            if (collider->convex) {
                world_.convexSweepTest(static_cast<const btConvexShape*>(collider->shape.get()),
                                       collider->previous_pose, collider->pose, callback);
            } else {
                // A mesh is swept as its box.
                btVector3 low;
                btVector3 high;
                collider->shape->getAabb(btTransform::getIdentity(), low, high);
                // btBoxShape is centred on its origin, but the mesh's bounds need not be. Bounds
                // from (0, 0, 0) to (2, 4, 2) give half sizes (1, 2, 1) and an offset of (1, 2,
                // 1), applied in the collider's own frame before each pose.
                const btBoxShape box((high - low) * 0.5f);
                const btTransform centre(btQuaternion::getIdentity(), (low + high) * 0.5f);
                world_.convexSweepTest(&box, collider->previous_pose * centre, collider->pose * centre, callback);
            }
        }
    }
}

// Queues an exit for each trigger pair of this collider. Both colliders of a pair must still be
// alive, as MakeTriggerEvent reads through them. Erasing keeps the remaining pairs in order, so
// Contains still works.
void WorldImpl::EndOverlaps(ColliderProxy& proxy) {
    Collider* collider = proxy.collider;
    std::erase_if(overlaps_, [&](const ColliderPair& pair) {
        if (pair.a != collider && pair.b != collider) {
            return false;
        }
        trigger_queue_.push_back(MakeTriggerEvent(false, pair));
        return true;
    });
    // Solid pairs go without an event, and touching again later counts as a new OnCollisionEnter.
    std::erase_if(contacts_, [collider](const ColliderPair& pair) { return pair.a == collider || pair.b == collider; });
}

void WorldImpl::Forget(Collider& collider) {
    // Exits still queued for a collider about to be freed go out now, while it can still be named.
    std::vector<TriggerEvent> now;
    // Matching events are moved out first and delivered after the erase, because a hook may add to
    // trigger_queue_ while erase_if would still be walking it.
    std::erase_if(trigger_queue_, [&](const TriggerEvent& event) {
        if (event.a.Get() != &collider && event.b.Get() != &collider) {
            return false;
        }
        now.push_back(event);
        return true;
    });
    // Waiting collision enters are dropped undelivered, unlike the trigger events.
    std::erase_if(collision_queue_, [&](const CollisionEvent& event) {
        return event.a.Get() == &collider || event.b.Get() == &collider;
    });
    for (const TriggerEvent& event : now) {
        DeliverTrigger(event);
    }
}

// Triggers go out before collisions, each in queue order. A hook must not call this again: the
// inner call would swap and clear the lists being looped over.
void WorldImpl::Deliver() {
    // Hooks may disable colliders or objects: their exits join the queue for the next delivery. The two lists
    // trade places each time, so neither gives up its storage.
    delivering_triggers_.swap(trigger_queue_);
    delivering_collisions_.swap(collision_queue_);
    for (const TriggerEvent& event : delivering_triggers_) {
        DeliverTrigger(event);
    }
    for (const CollisionEvent& event : delivering_collisions_) {
        DeliverCollision(event);
    }
    // Both lists must be empty before the next swap, or events already delivered would return to
    // the queues.
    delivering_triggers_.clear();
    delivering_collisions_.clear();
}

// Tells both sides, each about the other. If either collider is gone by now, neither side hears of
// it.
void WorldImpl::DeliverTrigger(const TriggerEvent& event) {
    Collider* a = event.a.Get();
    Collider* b = event.b.Get();
    if (a == nullptr || b == nullptr) {
        return;
    }
    const char* hook_name = event.enter ? "OnTriggerEnter" : "OnTriggerExit";
    const bool enter = event.enter;
    SendTo(&a->gameObject(), event.a_body_object.Get(), hook_name,
           [enter, b](Component& component) { enter ? component.OnTriggerEnter(*b) : component.OnTriggerExit(*b); });
    SendTo(&b->gameObject(), event.b_body_object.Get(), hook_name,
           [enter, a](Component& component) { enter ? component.OnTriggerEnter(*a) : component.OnTriggerExit(*a); });
}

void WorldImpl::DeliverCollision(const CollisionEvent& event) {
    Collider* a = event.a.Get();
    Collider* b = event.b.Get();
    if (a == nullptr || b == nullptr) {
        return;
    }
    // Builds the event as one side sees it. If a moves at 3 along x and b rests, a is told 3 and b
    // is told -3; the normals flip the same way.
    auto collision_for = [&](bool for_a) {
        Collision collision;
        collision.collider = for_a ? b : a;
        collision.thisCollider = for_a ? a : b;
        collision.rigidbody = for_a ? event.b_body.Get() : event.a_body.Get();
        collision.relativeVelocity = for_a ? event.velocity_a_minus_b : -event.velocity_a_minus_b;
        for (const ContactRecord& record : event.contacts) {
            collision.contacts.push_back(ContactPoint{record.point,
                                                      for_a ? record.normal_towards_a : -record.normal_towards_a,
                                                      collision.thisCollider, collision.collider, record.separation});
        }
        return collision;
    };
    Collision for_a = collision_for(true);
    SendTo(&a->gameObject(), event.a_body_object.Get(), "OnCollisionEnter",
           [&for_a](Component& component) { component.OnCollisionEnter(for_a); });
    // Built after a's hooks have run, so a's rigid body is looked up afresh through its Ref.
    Collision for_b = collision_for(false);
    SendTo(&b->gameObject(), event.b_body_object.Get(), "OnCollisionEnter",
           [&for_b](Component& component) { component.OnCollisionEnter(for_b); });
}

} // namespace rh::physics_detail
