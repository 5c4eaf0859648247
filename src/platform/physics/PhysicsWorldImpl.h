#pragma once

// The Bullet side of the physics world. Only the physics library's own sources include this header, so Bullet's
// headers stay out of everything the game sees.

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rh {

class CollisionMesh;
class GameObject;
class Joint;
class WheelCollider;

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 ToRh(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion ToRh(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
/// An object's pose without its scale: what bodies and colliders are placed by.
inline btTransform PoseOf(const Transform& transform) {
    return btTransform(ToBt(transform.Rotation()), ToBt(transform.Position()));
}
/// Puts a body at a pose as a placement rather than a move. Bullet derives a kinematic body's velocity from its
/// previous pose, which `setCenterOfMassTransform` leaves where the body was (the origin, for a new one): a train
/// built or respawned far from there would fling its load and whatever hangs from it at thousands of units/s.
inline void PlaceBody(btRigidBody& rigid, const btTransform& pose) {
    rigid.setCenterOfMassTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
}

struct BodyProxy;
struct ColliderProxy;

/// Where a collider's shape lives in Bullet: its own collision object (static colliders, triggers, meshes) or a
/// child of its body's compound shape (solid convex colliders of a body).
enum class Placement : std::uint8_t { None, Own, Child };

/// Carried by every collision object we add, as its user pointer; the pair filter, the events and the queries read
/// it. Objects without one (query probes) are never reported.
struct ObjectInfo {
    ColliderProxy* collider = nullptr; // the one collider of an Own object; null for a body's compound
    BodyProxy* body = nullptr;         // the body the object moves with; null for static colliders
    bool trigger = false;
    bool dynamic = false;     // a dynamic body's compound: the only objects that need contacts with solids
    std::uint32_t layers = 0; // one bit per layer on the object
};

inline const ObjectInfo* InfoOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const ObjectInfo*>(object->getUserPointer()) : nullptr;
}

/// Answers "do these overlap" for a pair Bullet's distance test found interpenetrating, without measuring how deep.
/// Triggers only ask whether they overlap, and the depth search was most of the step: a zone or a deer's volume
/// over the track sits deep in whatever it covers at every step. The point it reports lies between the two
/// centres, a hair deep, along the line joining them, so moving apart clears it at once.
class OverlapOnlySolver : public btConvexPenetrationDepthSolver {
public:
    bool calcPenDepth(btSimplexSolverInterface& simplex, const btConvexShape* a, const btConvexShape* b,
                      const btTransform& a_pose, const btTransform& b_pose, btVector3& v, btVector3& on_a,
                      btVector3& on_b, btIDebugDraw* debug_draw) override;
};

/// Bullet's dispatcher, except that pairs with a trigger on either side take the overlap-only test for the convex
/// parts Bullet tests by distance (also the parts of compounds and the triangles of meshes they meet).
class PairDispatcher : public btCollisionDispatcher {
public:
    explicit PairDispatcher(btDefaultCollisionConfiguration& config);
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* shared_manifold,
                                        ebtDispatcherQueryType query_type) override;

private:
    btDefaultCollisionConfiguration& config_;
    OverlapOnlySolver overlap_solver_;
    btConvexConvexAlgorithm::CreateFunc overlap_func_{&overlap_solver_};
};

/// A mesh's Bullet data, shared by every collider using the mesh.
struct MeshEntry {
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct ColliderProxy {
    Collider* collider = nullptr;
    // Events and query results are ordered by this. Handles cannot serve: freed slots are handed out again last
    // freed first, so a scene built a second time would number its objects differently.
    std::uint64_t key = 0;
    BodyProxy* body = nullptr;
    Placement placement = Placement::None;
    bool attach_pending = false;  // find its body again
    bool rebuild_pending = false; // build the shape and place it again
    ShapeDesc applied_shape;
    Vector3 applied_scale{1.0f};
    bool applied_trigger = false;
    int applied_layer = 0;
    Matrix4 applied_matrix{0.0f};
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshEntry> mesh;
    std::unique_ptr<btCollisionObject> object; // Own placement
    ObjectInfo info;
    int child_index = -1;
    btTransform in_body = btTransform::getIdentity(); // Child: pose in the body object's frame
    // World poses at the last two narrow phases, for sweeping a moving collider against triggers.
    btTransform previous_pose = btTransform::getIdentity();
    btTransform pose = btTransform::getIdentity();
    int poses_recorded = 0;
    float min_extent = 0.0f;
    float volume = 0.0f;
    bool convex = true;
};

struct BodyProxy {
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    ObjectInfo info;
    std::vector<ColliderProxy*> colliders;                    // every collider moving with the body, Child and Own
    btTransform com_from_object = btTransform::getIdentity(); // centre-of-mass frame in the object's frame
    btVector3 unit_inertia{0.1f, 0.1f, 0.1f};                 // principal inertia for a mass of 1
    Vector3 natural_com{0.0f};
    int depth = 0;
    bool in_world = false;
    bool rebuild_pending = false;
    bool built = false;
    bool applied_kinematic = false;
    float applied_mass = -1.0f;
    float applied_drag = -1.0f;
    float applied_angular_drag = -1.0f;
    float applied_dt = 0.0f;
    bool applied_use_gravity = true;
    Vector3 applied_gravity{0.0f};
    std::uint32_t applied_constraints = ~0u;
    // The transform's pose after our last write or read: anything else means a script moved the body.
    Vector3 read_position{0.0f};
    Quaternion read_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t frame_version = 0; // changes with com_from_object, so joints rebuild their frames
    Vector3 pre_step_velocity{0.0f};
    btTransform pre_step_pose = btTransform::getIdentity();
};

struct JointProxy {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* own = nullptr;
    BodyProxy* other = nullptr;
    ObjectHandle connected; // what connectedBody named when the frames were captured
    std::uint32_t own_version = 0;
    std::uint32_t other_version = 0;
    bool configured = false;
    btQuaternion connected_rotation = btQuaternion::getIdentity(); // joint frame in the connected object's frame
    bool warned = false;
};

/// What a joint kind needs to build its constraint: both bodies and the joint frame in each one's centre-of-mass
/// frame, X along the joint axis and Y along its secondary axis.
struct JointBuild {
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr; // the fixed world body when the joint has no connected body
    btTransform frame_a = btTransform::getIdentity();
    btTransform frame_b = btTransform::getIdentity();
    std::unique_ptr<btTypedConstraint> constraint;
};

/// Two colliders overlapping, ordered by key.
struct ColliderPair {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    Collider* a = nullptr; // the one with key lo
    Collider* b = nullptr;

    bool SameAs(const ColliderPair& other) const { return lo == other.lo && hi == other.hi; }
    bool operator<(const ColliderPair& other) const { return lo != other.lo ? lo < other.lo : hi < other.hi; }
};

ColliderPair MakePair(Collider* first, Collider* second);

/// A trigger pair that started or stopped overlapping in the last step.
struct OverlapChange {
    ColliderPair pair;
    bool enter = true;

    bool operator<(const OverlapChange& other) const {
        if (!pair.SameAs(other.pair)) {
            return pair < other.pair;
        }
        return enter && !other.enter; // a pair crossed within one step enters before it exits
    }
};

struct TriggerEvent {
    bool enter = true;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<GameObject> a_body_object; // extra receivers: the objects of the bodies the colliders moved with
    Ref<GameObject> b_body_object;
};

struct ContactRecord {
    ColliderPair pair;
    std::uint32_t order = 0; // as found, to keep a pair's points in Bullet's order without a stable sort
    Vector3 point{0.0f};
    Vector3 normal_towards_a{0.0f};
    float separation = 0.0f;
};

struct CollisionEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<GameObject> a_body_object;
    Ref<GameObject> b_body_object;
    Ref<RigidBody> a_body;
    Ref<RigidBody> b_body;
    Vector3 velocity_a_minus_b{0.0f};
    std::vector<ContactRecord> contacts;
};

/// Keeps Bullet's default pairing rules out: pairs are decided by our own kinds of object and the layer matrix.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const WorldImpl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const WorldImpl& world_;
};

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    static WorldImpl* Active();

    // Registration, from the components' OnEnable/OnDisable/OnDestroy.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Forget(Collider& collider);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);
    void Register(Joint& joint);
    void Unregister(Joint& joint);
    void Register(WheelCollider& wheel);
    void Unregister(WheelCollider& wheel);

    /// Builds what registrations and changes left pending: attachments, shapes, bodies, joints.
    void Resolve();
    void MarkBodyRebuild(BodyProxy& body);

    void Step(float dt);
    /// Makes the mesh entries of the waking objects' mesh colliders ahead; false on the call that did the work.
    bool PrepareMeshes(std::span<GameObject* const> objects);
    void Deliver();

    bool LayersCollide(int layer_a, int layer_b) const { return (layer_masks_[layer_a] >> layer_b & 1u) != 0; }
    bool LayersMayCollide(std::uint32_t layers_a, std::uint32_t layers_b) const;
    void SetLayerCollision(int layer_a, int layer_b, bool collide);

    bool RaycastNow(const Vector3& origin, const Vector3& direction, float max_distance, std::uint32_t layer_mask,
                    RaycastHit* hit, bool hit_triggers, const BodyProxy* ignore);
    std::vector<Collider*> OverlapSphereNow(const Vector3& center, float radius, std::uint32_t layer_mask,
                                            bool hit_triggers);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const { return colliders_.size(); }
    float LastStep() const { return last_dt_; }

    static Collider* ColliderOf(const ObjectInfo* info, int child_index);
    static ColliderProxy* ProxyOf(const Collider& collider) { return collider.proxy_; }
    /// A registered collider's place in the registration order of this world.
    static std::uint64_t KeyOf(const Collider& collider) { return collider.proxy_->key; }
    static BodyProxy* ProxyOf(const RigidBody& body) { return body.proxy_; }
    /// The nearest body in the world up from this transform (itself included).
    static BodyProxy* FindBody(const Transform& transform);
    static Vector3 ScaleOf(const Matrix4& matrix);

private:
    friend class rh::RigidBody;

    // Shapes and placement (PhysicsWorld_Shapes.cpp).
    void Place(ColliderProxy& collider);
    void Unplace(ColliderProxy& collider);
    bool BuildShape(ColliderProxy& collider, const ShapeDesc& desc, const Vector3& scale);
    std::shared_ptr<MeshEntry> MeshFor(const std::shared_ptr<const CollisionMesh>& mesh);
    void RebuildBody(BodyProxy& body);
    void ApplyBodyMode(BodyProxy& body, bool take_stored_velocity);
    void AddBodyToWorld(BodyProxy& body);
    void RemoveBodyFromWorld(BodyProxy& body);
    void MarkAttach(ColliderProxy& collider);
    void MarkRebuild(ColliderProxy& collider);
    void RefilterAll();
    /// Wakes the dynamic bodies touching an object that is about to go or move: asleep they would hang in the air.
    void WakeTouching(const btCollisionObject& object);

    // Transforms in and out (PhysicsWorld_Sync.cpp).
    void ApplyPendingMoves();
    void PollColliders();
    void SyncBodiesIn(float dt);
    void ApplyBodySettings(BodyProxy& body, float dt);
    void RecordNarrowPoses();
    void UpdateWheels(float dt);
    void ApplyForces();
    void SyncBodiesOut();
    void PlaceOwnObject(ColliderProxy& collider);

    // Joints (PhysicsWorld_Joints.cpp).
    void EnsureJoints();
    void EnsureJoint(JointProxy& joint);
    void DropConstraint(JointProxy& joint);

    // Bullet's contact pools take 4096 entries each up front (about 4 MB); a scene touches a few hundred at most,
    // and a full pool falls back to the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    // Events (PhysicsWorld_Events.cpp).
    void FindEvents();
    void SweepMovingColliders(std::vector<ColliderPair>& swept);
    void EndOverlaps(ColliderProxy& collider);
    TriggerEvent MakeTriggerEvent(bool enter, const ColliderPair& pair) const;
    void DeliverTrigger(const TriggerEvent& event);
    void DeliverCollision(const CollisionEvent& event);

public:
    // Bullet, in construction order.
    btDefaultCollisionConfiguration config_{PoolSizes()};
    PairDispatcher dispatcher_{config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

private:
    PairFilter filter_{*this};
    std::vector<std::unique_ptr<ColliderProxy>> colliders_; // registration order
    std::vector<std::unique_ptr<BodyProxy>> bodies_;        // parents before children, then registration order
    std::vector<std::unique_ptr<JointProxy>> joints_;
    std::vector<WheelCollider*> wheels_;
    std::vector<ColliderProxy*> attach_list_;
    std::vector<ColliderProxy*> rebuild_list_;
    std::vector<BodyProxy*> body_rebuild_list_;
    std::unordered_map<const CollisionMesh*, std::weak_ptr<MeshEntry>> meshes_;
    // Expired entries are swept once the map has doubled since the last sweep: sweeping at every new mesh made a
    // scene of thousands of mesh colliders cost quadratic time to place.
    std::size_t meshes_after_sweep_ = 0;
    // Entries made ahead for a scene about to wake, held until its colliders hold them.
    std::vector<std::shared_ptr<MeshEntry>> prepared_meshes_;
    bool meshes_prepared_ = false;
    std::array<std::uint32_t, 32> layer_masks_;
    bool layers_changed_ = false;
    std::vector<std::pair<int, int>> changed_layer_pairs_; // since the last refilter
    bool bodies_unsorted_ = false;
    std::uint64_t body_epoch_ = 1;
    std::uint64_t next_collider_key_ = 1;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    float last_dt_ = 0.02f;

    std::vector<ColliderPair> overlaps_; // trigger pairs at the last step, sorted
    std::vector<ColliderPair> contacts_; // touching solid pairs at the last step, sorted
    std::vector<TriggerEvent> trigger_queue_;
    std::vector<CollisionEvent> collision_queue_;
    // Scratch, kept to avoid allocating every step.
    std::vector<ColliderPair> current_;
    std::vector<ColliderPair> swept_;
    std::vector<ContactRecord> records_;
    std::vector<ColliderPair> touching_;
    std::vector<OverlapChange> changes_;
    std::vector<TriggerEvent> delivering_triggers_;
    std::vector<CollisionEvent> delivering_collisions_;
    std::vector<std::pair<BodyProxy*, WheelCollider*>> active_wheels_;

    friend class rh::WheelCollider;
};

} // namespace physics_detail
} // namespace rh
