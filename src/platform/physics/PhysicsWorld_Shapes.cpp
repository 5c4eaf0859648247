/*
 * Builds Bullet shapes, collision objects and compound bodies from colliders and rigid bodies, and
 * passes changed settings on to Bullet. Place makes a collider's shape, then either marks it as a
 * child of its body's compound or gives it a collision object of its own. Children reach Bullet in
 * RebuildBody, which Place and Unplace request through MarkBodyRebuild; it also works out the
 * centre of mass and puts the body back into the world. The applied_ fields record what Bullet was
 * last given, so ApplyBodySettings sends just the differences. ApplyBodyMode resets some of them
 * to force a fresh send.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rh::physics_detail {

namespace {

// Bullet rounds box corners by the margin; small boxes (thin trigger zones) need a small one to keep their size.
constexpr float kBoxMargin = 0.04f;
// Keeps Bullet from getting a zero extent: a box flattened to nothing still has half sizes of
// 0.001, so it is 0.002 thick.
constexpr float kMinimumSize = 1e-3f;
// Bullet takes a mass of 0 to mean static, so a dynamic body with zero or negative mass is raised
// to this.
constexpr float kMinimumMass = 1e-4f;
constexpr float kPi = std::numbers::pi_v<float>;
// Bullet multiplies the two sides' friction: 0.775 each gives the 0.6 of ordinary dry surfaces.
constexpr float kSurfaceFriction = 0.775f;

// The centre goes through the full matrix, scale included. The pose itself carries no scale, as
// btTransform is meant to be rigid; BuildShape puts the scale into the shape.
btTransform ColliderPose(const Collider& collider, const Matrix4& matrix, const Vector3& local_center) {
    const Vector3 origin = Vector3(matrix * glm::vec4(local_center, 1.0f));
    return btTransform(ToBt(collider.transform().Rotation()), ToBt(origin));
}

// Bullet's per-second damping factor that gives our per-step damping v *= 1 / (1 + dt * drag) at this step.
float BulletDamping(float drag, float dt) {
    // A zero step would also divide by zero below.
    if (drag <= 0.0f || dt <= 0.0f) {
        return 0.0f;
    }
    // Bullet scales velocity by (1 - d)^dt each step, so d = 1 - (1 + dt * drag)^(-1 / dt). With
    // drag 1 and dt 0.02, 1.02^-50 is about 0.37 and d about 0.63; over one step that gives back
    // 0.98, which is 1 / 1.02.
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

} // namespace

// Takes the lengths of the matrix columns, so mirroring is lost: a scale of -2 comes out as 2.
Vector3 WorldImpl::ScaleOf(const Matrix4& matrix) {
    return Vector3(glm::length(Vector3(matrix[0])), glm::length(Vector3(matrix[1])), glm::length(Vector3(matrix[2])));
}

// Colliders with the same mesh share one entry. The map holds weak pointers keyed by address: a
// live entry keeps its mesh alive, so the address cannot pass to another mesh, and an expired
// entry is replaced below.
std::shared_ptr<MeshEntry> WorldImpl::MeshFor(const std::shared_ptr<const CollisionMesh>& mesh) {
    if (auto found = meshes_.find(mesh.get()); found != meshes_.end()) {
        if (auto entry = found->second.lock()) {
            return entry;
        }
    }
    // Expired entries are cleared when the map has about doubled, which keeps the cost per insert
    // low. If 10 entries survive one clearing, the next comes at 36.
    if (meshes_.size() >= 2 * meshes_after_sweep_ + 16) {
        std::erase_if(meshes_, [](const auto& item) { return item.second.expired(); });
        meshes_after_sweep_ = meshes_.size();
    }
    auto entry = std::make_shared<MeshEntry>();
    entry->mesh = mesh;
    // Bullet reads the vertices and indices in place: the mesh is immutable and held by the entry.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->Triangles().data());
    // The strides and type flags describe the mesh's storage: three 32-bit indices per triangle
    // and one Vector3 of floats per vertex. They must change together with those types.
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh->Vertices().size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->Vertices().data());
    part.m_vertexStride = sizeof(Vector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    entry->arrays = std::make_unique<btTriangleIndexVertexArray>();
    entry->arrays->addIndexedMesh(part, PHY_INTEGER);
    // The shape keeps a bare pointer to the arrays, so the entry owns both. It is built unscaled;
    // BuildShape wraps it with each collider's scale, and one tree serves them all.
    entry->shape = std::make_unique<btBvhTriangleMeshShape>(entry->arrays.get(), true);
    meshes_[mesh.get()] = entry;
    return entry;
}

// Does its work once, until meshes_prepared_ is cleared. False means this call added meshes to the
// cache, true that nothing new was needed. prepared_meshes_ holds the entries, as the weak cache
// alone would let them expire before a collider uses them.
bool WorldImpl::PrepareMeshes(std::span<GameObject* const> objects) {
    if (meshes_prepared_) {
        return true;
    }
    meshes_prepared_ = true;
    bool made = false;
    for (GameObject* object : objects) {
        for (MeshCollider* collider : object->GetComponents<MeshCollider>()) {
            if (collider->enabled() && collider->sharedMesh != nullptr && collider->sharedMesh->IsValid()) {
                const bool known = meshes_.contains(collider->sharedMesh.get());
                prepared_meshes_.push_back(MeshFor(collider->sharedMesh));
                made = made || !known;
            }
        }
    }
    return !made;
}

// Besides the shape it sets volume, which RebuildBody uses to share out mass, and min_extent,
// which decides when SweepMovingColliders sweeps. On false there is no shape and the caller must
// stop.
bool WorldImpl::BuildShape(ColliderProxy& proxy, const ShapeDesc& desc, const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    proxy.mesh.reset();
    proxy.convex = true;
    switch (desc.kind) {
    case ShapeKind::Box: {
        const Vector3 half = glm::max(glm::abs(desc.size) * s * 0.5f, Vector3(kMinimumSize));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        const float smallest = std::min({half.x, half.y, half.z});
        // A zone 0.1 thick has a half size of 0.05 and gets a margin of 0.01. The full 0.04
        // applies from a half size of 0.2 upwards.
        box->setMargin(std::min(kBoxMargin, 0.2f * smallest));
        proxy.min_extent = 2.0f * smallest;
        proxy.volume = 8.0f * half.x * half.y * half.z;
        proxy.shape = std::move(box);
        break;
    }
    case ShapeKind::Sphere: {
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes
        // 1.
        const float radius = std::max(std::abs(desc.radius) * std::max({s.x, s.y, s.z}), kMinimumSize);
        proxy.shape = std::make_unique<btSphereShape>(radius);
        proxy.min_extent = 2.0f * radius;
        proxy.volume = 4.0f / 3.0f * kPi * radius * radius * radius;
        break;
    }
    case ShapeKind::Capsule: {
        // Must be 0, 1 or 2, since it indexes the scale.
        const int axis = desc.direction;
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float radius = std::max(std::abs(desc.radius) * across, kMinimumSize);
        // The height includes both caps, while Bullet wants the cylinder between them. Along y
        // with scale (1, 2, 3), radius 0.5 and height 2, the radius is 1.5, the length 4 and the
        // cylinder 1. A height below the diameter is raised to it, which leaves a sphere.
        const float length = std::max(std::abs(desc.height) * s[axis], 2.0f * radius);
        const float cylinder = length - 2.0f * radius;
        if (axis == 0) {
            proxy.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        } else if (axis == 2) {
            proxy.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        } else {
            proxy.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        proxy.min_extent = 2.0f * radius;
        proxy.volume = kPi * radius * radius * cylinder + 4.0f / 3.0f * kPi * radius * radius * radius;
        break;
    }
    case ShapeKind::Mesh: {
        // The cast relies on Mesh being described by a MeshCollider and no other collider type.
        const auto& mesh = static_cast<const MeshCollider&>(*proxy.collider).sharedMesh;
        if (mesh == nullptr || !mesh->IsValid()) {
            Log::Warning("MeshCollider on \"{}\" has no valid mesh; it collides with nothing",
                         proxy.collider->gameObject().Name());
            proxy.shape.reset();
            return false;
        }
        // Held by the proxy because the scaled shape below refers to the shared one without owning
        // it.
        proxy.mesh = MeshFor(mesh);
        proxy.shape = std::make_unique<btScaledBvhTriangleMeshShape>(proxy.mesh->shape.get(),
                                                                     ToBt(glm::max(s, Vector3(kMinimumSize))));
        const Vector3 extent = (mesh->LocalMax() - mesh->LocalMin()) * s;
        // A flat mesh gives 0, so the sweep then runs after any movement at all.
        proxy.min_extent = std::min({extent.x, extent.y, extent.z});
        proxy.volume = 0.0f;
        proxy.convex = false;
        break;
    }
    }
    // ColliderOf follows this pointer back, so the proxy must stay at its address while the shape
    // is in use.
    proxy.shape->setUserPointer(&proxy);
    return true;
}

// Starts with Unplace, so it can be called again on a collider already placed. It records the
// shape, scale, trigger flag, layer and matrix it used.
void WorldImpl::Place(ColliderProxy& proxy) {
    Unplace(proxy);
    Collider& collider = *proxy.collider;
    const ShapeDesc desc = collider.Describe();
    const Matrix4& matrix = collider.transform().LocalToWorldMatrix();
    const Vector3 scale = ScaleOf(matrix);
    proxy.applied_shape = desc;
    proxy.applied_scale = scale;
    proxy.applied_trigger = collider.isTrigger;
    proxy.applied_layer = collider.gameObject().Layer();
    proxy.applied_matrix = matrix;
    proxy.poses_recorded = 0;
    // Without a shape the collider stays at Placement::None and out of the body's list, so
    // RebuildBody passes it by.
    if (!BuildShape(proxy, desc, scale)) {
        return;
    }
    proxy.info = ObjectInfo{.collider = &proxy,
                            .body = proxy.body,
                            .trigger = collider.isTrigger,
                            .dynamic = false,
                            .layers = 1u << proxy.applied_layer};
    if (proxy.body != nullptr) {
        proxy.body->colliders.push_back(&proxy);
    }
    const btTransform pose = ColliderPose(collider, matrix, desc.center);
    // Triggers stay out of the compound because CF_NO_CONTACT_RESPONSE applies to a whole
    // collision object and would make the entire body pass through things. Meshes stay out because
    // they have no volume to take a share of the mass.
    if (proxy.body != nullptr && !collider.isTrigger && proxy.convex) {
        proxy.placement = Placement::Child;
        // Relative to the body's object: an unrotated body at x = 5 with a collider at x = 6 gives
        // x = 1. RebuildBody later shifts it to the centre of mass.
        proxy.in_body = PoseOf(proxy.body->body->transform()).inverse() * pose;
        MarkBodyRebuild(*proxy.body);
        return;
    }
    if (proxy.body != nullptr && !collider.isTrigger && !proxy.body->body->isKinematic) {
        Log::Warning("MeshCollider on \"{}\" moves with a dynamic body; it follows the body but gives it no mass",
                     collider.gameObject().Name());
    }
    proxy.placement = Placement::Own;
    // Unplace leaves the object allocated, so it is reused here and everything below has to be set
    // again.
    if (proxy.object == nullptr) {
        proxy.object = std::make_unique<btCollisionObject>();
    }
    proxy.object->setCollisionShape(proxy.shape.get());
    proxy.object->setWorldTransform(pose);
    proxy.object->setInterpolationWorldTransform(pose);
    proxy.object->setUserPointer(&proxy.info);
    proxy.object->setFriction(kSurfaceFriction);
    PlaceOwnObject(proxy);
}

void WorldImpl::PlaceOwnObject(ColliderProxy& proxy) {
    btCollisionObject& object = *proxy.object;
    // The old flags are cleared first, since a reused object may have been static, kinematic or a
    // trigger before.
    int flags =
        object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= proxy.body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds contacts for such an object, which FindEvents needs, but does not push
    // anything apart.
    if (proxy.info.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object.setCollisionFlags(flags);
    // Activation must be settled before adding: a sleeping static object is skipped by the per-step box update.
    object.forceActivationState(proxy.body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// Wakes dynamic objects in contact with this one, so that a sleeping stack falls when its support
// goes. It reads the contact manifolds, so it must run before the object leaves the world, as
// removal drops them.
void WorldImpl::WakeTouching(const btCollisionObject& object) {
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
        const btCollisionObject* other = manifold->getBody0() == &object   ? manifold->getBody1()
                                         : manifold->getBody1() == &object ? manifold->getBody0()
                                                                           : nullptr;
        if (other != nullptr && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
}

// Safe to repeat: with Placement::None it just makes sure the collider is not in the body's list.
void WorldImpl::Unplace(ColliderProxy& proxy) {
    if (proxy.placement == Placement::Own) {
        WakeTouching(*proxy.object);
        world_.removeCollisionObject(proxy.object.get());
    } else if (proxy.placement == Placement::Child && proxy.body != nullptr) {
        // The compound still points at this shape: keep the body out of the world until it is rebuilt.
        RemoveBodyFromWorld(*proxy.body);
        MarkBodyRebuild(*proxy.body);
    }
    if (proxy.body != nullptr) {
        std::erase(proxy.body->colliders, &proxy);
    }
    proxy.placement = Placement::None;
    proxy.child_index = -1;
}

// Does nothing for a body already in the world or not yet built. ApplyBodyMode must have run,
// since the gravity choice below reads the applied_ fields it sets.
void WorldImpl::AddBodyToWorld(BodyProxy& body) {
    if (body.in_world || body.rigid == nullptr) {
        return;
    }
    world_.addRigidBody(body.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Bullet sets the world's gravity on bodies it adds; ours is per body (useGravity).
    body.rigid->setGravity(body.applied_use_gravity && !body.applied_kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    body.applied_gravity = gravity_;
    body.in_world = true;
}

void WorldImpl::RemoveBodyFromWorld(BodyProxy& body) {
    if (!body.in_world) {
        return;
    }
    WakeTouching(*body.rigid);
    world_.removeRigidBody(body.rigid.get());
    body.in_world = false;
}

// Gathers the solid convex children, finds the centre of mass from them, moves the children into
// that frame and hands the new compound to Bullet. The body leaves the world first, because its
// shape and mass must not change while Bullet is using them.
void WorldImpl::RebuildBody(BodyProxy& body) {
    RigidBody& rb = *body.body;
    RemoveBodyFromWorld(body);
    std::vector<ColliderProxy*> children;
    for (ColliderProxy* collider : body.colliders) {
        if (collider->placement == Placement::Child) {
            children.push_back(collider);
        }
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    std::vector<btScalar> masses;
    // The mask is collected anew, so the layers of colliders that have left do not linger.
    body.info.layers = 0;
    float total_volume = 0.0f;
    for (ColliderProxy* child : children) {
        child->child_index = compound->getNumChildShapes();
        compound->addChildShape(child->in_body, child->shape.get());
        masses.push_back(child->volume);
        total_volume += child->volume;
        body.info.layers |= 1u << child->applied_layer;
        child->poses_recorded = 0;
    }
    btTransform com_from_object = btTransform::getIdentity();
    // Used as it stands when there are no children, so that such a body can still turn.
    btVector3 unit_inertia(0.1f, 0.1f, 0.1f);
    if (!children.empty()) {
        // Mass spreads over the colliders by volume; Bullet finds the centre and the principal axes.
        for (btScalar& share : masses) {
            // Volumes 1 and 3 become 0.25 and 0.75. The shares add up to 1, so the inertia found
            // is for unit mass and is multiplied by the real mass later. Without any volume the
            // children share equally.
            share = total_volume > 0.0f ? share / total_volume : 1.0f / static_cast<float>(masses.size());
        }
        compound->calculatePrincipalAxisTransform(masses.data(), com_from_object, unit_inertia);
        for (int axis = 0; axis < 3; ++axis) {
            // Bullet treats an inertia of 0 as an axis that cannot turn.
            unit_inertia[axis] = std::max(unit_inertia[axis], btScalar(1e-5));
        }
    }
    // Stored before a set centre can replace it.
    body.natural_com = ToRh(com_from_object.getOrigin());
    if (rb.center_of_mass_set_) {
        // A set centre keeps the colliders' principal axes and inertia, as moving the centre does not reshape them.
        com_from_object.setOrigin(ToBt(rb.center_of_mass_));
    }
    const btTransform object_from_com = com_from_object.inverse();
    for (ColliderProxy* child : children) {
        // Bullet places a body by its centre of mass, so children move the opposite way: with the
        // centre at y = 1, a child at y = 3 goes to y = 2. Passing false puts off the bounds,
        // which are recalculated once after the loop.
        compound->updateChildTransform(child->child_index, object_from_com * child->in_body, false);
    }
    compound->recalculateLocalAabb();
    // The number stays the same when a rebuild leaves the centre and axes as they were.
    if (!(com_from_object == body.com_from_object) || !body.built) {
        ++body.frame_version;
    }
    body.com_from_object = com_from_object;
    body.unit_inertia = unit_inertia;

    const bool first_build = body.rigid == nullptr;
    if (first_build) {
        // The mass of 1 is a placeholder; ApplyBodyMode sets the real one below.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), btVector3(1, 1, 1));
        body.rigid = std::make_unique<btRigidBody>(info);
        body.rigid->setUserPointer(&body.info);
        body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.rigid->setFriction(kSurfaceFriction);
    } else {
        body.rigid->setCollisionShape(compound.get());
    }
    body.compound = std::move(compound); // the old compound goes only once the body points at the new one

    // Motion without a collider to catch fast moves: small bodies sweep a sphere inside their shape.
    btVector3 low;
    btVector3 high;
    body.compound->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 extent = high - low;
    const float smallest = children.empty() ? 0.0f : std::min({extent.x(), extent.y(), extent.z()});
    // A smallest side of 0.2 starts the sweep once a step moves the body more than 0.1, with a
    // sphere of radius 0.08. A threshold of 0 turns it off.
    body.rigid->setCcdMotionThreshold(smallest > 0.0f ? 0.5f * smallest : 0.0f);
    body.rigid->setCcdSweptSphereRadius(smallest > 0.0f ? 0.4f * smallest : 0.0f);

    // Later rebuilds keep the velocity Bullet already has; the stored one is taken when the body
    // is first built or no longer marked as built.
    ApplyBodyMode(body, first_build || !body.built);
    const Transform& transform = rb.transform();
    PlaceBody(*body.rigid, PoseOf(transform) * com_from_object);
    body.read_position = transform.Position();
    body.read_rotation = transform.Rotation();
    body.built = true;
    // Comes last because Bullet reads the flags and the shape when a body is added.
    AddBodyToWorld(body);
}

// Switches between kinematic and dynamic and sets mass, flags and activation to match. It needs
// unit_inertia, so RebuildBody computes that first.
void WorldImpl::ApplyBodyMode(BodyProxy& body, bool take_stored_velocity) {
    const RigidBody& rb = *body.body;
    btRigidBody& rigid = *body.rigid;
    const int motion_flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    body.applied_kinematic = rb.isKinematic;
    body.applied_mass = rb.mass;
    if (rb.isKinematic) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        // Bullet marks a massless body static; ours is kinematic: it moves, and Bullet takes its velocity from
        // how far its transform went each step.
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~motion_flags) | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.forceActivationState(DISABLE_DEACTIVATION);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        const float mass = std::max(rb.mass, kMinimumMass);
        // setMassProps clears the static flag by itself but not the kinematic one.
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~motion_flags);
        rigid.setMassProps(mass, body.unit_inertia * mass);
        // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION, the state a
        // kinematic body was given.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0.0f);
        rigid.setSleepingThresholds(0.1f, 0.1f);
        if (take_stored_velocity) {
            rigid.setLinearVelocity(ToBt(rb.velocity_));
            rigid.setAngularVelocity(ToBt(rb.angular_velocity_));
        }
    }
    // setMassProps changes the local inertia; the world-space tensor has to be worked out again
    // from it.
    rigid.updateInertiaTensor();
    body.info.dynamic = !rb.isKinematic;
    body.applied_constraints = ~0u; // settings are applied again at the next step
    // A drag of zero or more cannot equal -1, so ApplyBodySettings is sure to set the damping.
    body.applied_drag = -1.0f;
    body.applied_angular_drag = -1.0f;
    body.applied_use_gravity = rb.useGravity;
}

// Meant for dynamic bodies: a changed mass would otherwise give a kinematic body real mass.
void WorldImpl::ApplyBodySettings(BodyProxy& body, float dt) {
    const RigidBody& rb = *body.body;
    btRigidBody& rigid = *body.rigid;
    if (rb.mass != body.applied_mass) {
        const float mass = std::max(rb.mass, kMinimumMass);
        rigid.setMassProps(mass, body.unit_inertia * mass);
        rigid.updateInertiaTensor();
        body.applied_mass = rb.mass;
    }
    // The step length counts too, because BulletDamping's result depends on it.
    if (rb.drag != body.applied_drag || rb.angularDrag != body.applied_angular_drag || dt != body.applied_dt) {
        rigid.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
        body.applied_drag = rb.drag;
        body.applied_angular_drag = rb.angularDrag;
        body.applied_dt = dt;
    }
    if (rb.useGravity != body.applied_use_gravity || gravity_ != body.applied_gravity) {
        rigid.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
        body.applied_use_gravity = rb.useGravity;
        body.applied_gravity = gravity_;
        // A sleeping body would otherwise hang in place under the new gravity.
        rigid.activate();
    }
    if (rb.constraints != body.applied_constraints) {
        const std::uint32_t c = rb.constraints;
        // A factor of 0 blocks motion along that axis: FreezePositionY alone gives (1, 0, 1).
        rigid.setLinearFactor(btVector3((c & FreezePositionX) ? 0.0f : 1.0f, (c & FreezePositionY) ? 0.0f : 1.0f,
                                        (c & FreezePositionZ) ? 0.0f : 1.0f));
        rigid.setAngularFactor(btVector3((c & FreezeRotationX) ? 0.0f : 1.0f, (c & FreezeRotationY) ? 0.0f : 1.0f,
                                         (c & FreezeRotationZ) ? 0.0f : 1.0f));
        body.applied_constraints = c;
    }
}

} // namespace rh::physics_detail
