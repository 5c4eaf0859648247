/*
 * Runs a pooled pedestrian through walking, falling and getting up. `Awake` records the pose of
 * the figure's parts while it is still whole, `Initiate` sets it on a segment, and `LateUpdate`
 * moves it by writing its transform directly. `Hit` hands the parts over to physics; `StandUp`
 * takes them back, either after the lying time or when a walker returned while lying is used
 * again. `go` and `hit` decide which of these applies in a frame.
 */
#include "traffic/AI_Human.h"

#include "platform/anim/Animator.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "store/SessionFlags.h"
#include "traffic/AI_TrafficHumans.h"

#include <cmath>

namespace rh {

namespace {

constexpr float kCheckSeconds = 3.0f;
// Share of the remaining turn made per second: a frame of 0.02 seconds covers a tenth of it, so
// the walker eases into its heading.
constexpr float kTurnRate = 5.0f;
constexpr float kAvoidTurnDegrees = 30.0f;
// Measured across the ground. At speed 2 and a frame of 0.02 seconds a step is 0.04, so the walker
// does not step over this circle.
constexpr float kArriveDistance = 0.5f;

Quaternion Yaw(float radians) {
    return glm::angleAxis(radians, Vector3(0.0f, 1.0f, 0.0f));
}

// Visits the descendants depth first but not `root` itself, which is why `Awake` records the root
// separately.
template <typename Visit>
void EachBelow(Transform& root, const Visit& visit) {
    for (Transform* child : root.Children()) {
        visit(*child);
        EachBelow(*child, visit);
    }
}

} // namespace

void AI_Human::Awake() {
    rigidbody = gameObject().GetComponent<RigidBody>();
    if (human) {
        Transform& root = human->transform();
        rest_poses_.push_back({&root, root.LocalPosition(), root.LocalRotation()});
        EachBelow(root, [this](Transform& part) {
            rest_poses_.push_back({&part, part.LocalPosition(), part.LocalRotation()});
        });
    }
    SetRagdoll(false);
}

void AI_Human::Initiate(AI_TrafficHumans* m_trafficScript, const Vector3& m_wp0, const Vector3& m_wp1,
                        Transform* m_player) {
    // `KillMe` leaves `hit` set, so a walker removed while lying is put back together here.
    if (hit) {
        StandUp();
    }
    if (RigidBody* body = rigidbody.Get()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    avoid_human = false;
    if (Animator* walk = animator.Get()) {
        walk->SetEnabled(true);
    }
    waypoints = {m_wp0, m_wp1};
    // Yields 0 or 1, so walkers on the same segment set off towards either end.
    curr_wp = Random::Range(0, 2);
    trafficScript = m_trafficScript;
    player = m_player;
    hit = false;
    go = true;
    // Starts the interval afresh, so the first distance check comes a full 3 seconds after the
    // walker is set out.
    lastTime = Time::time();
}

void AI_Human::SetRagdoll(bool on) {
    if (GameObject* root = human.Get()) {
        SwitchRagdoll(*root, on);
    }
}

void AI_Human::SwitchRagdoll(GameObject& root, bool on) {
    for (Collider* collider : root.GetComponentsInChildren<Collider>(true)) {
        collider->SetEnabled(on);
    }
    // Bodies before joints: a joint comes back only between bodies that are in the world.
    if (!on) {
        // Switching off goes the other way round: the joints are released while the bodies they
        // connect are still in the world.
        for (Joint* joint : root.GetComponentsInChildren<Joint>(true)) {
            joint->SetEnabled(false);
        }
    }
    for (RigidBody* body : root.GetComponentsInChildren<RigidBody>(true)) {
        body->isKinematic = !on;
        body->SetEnabled(on);
    }
    if (on) {
        for (Joint* joint : root.GetComponentsInChildren<Joint>(true)) {
            joint->SetEnabled(true);
        }
    }
}

// A second hit while lying is ignored, so it does not restart the lying time. The animator stops
// before the parts turn dynamic, since otherwise both would pose them.
void AI_Human::Hit() {
    if (hit) {
        return;
    }
    if (Animator* walk = animator.Get()) {
        walk->SetEnabled(false);
    }
    if (Collider* own = main_collider.Get()) {
        own->SetEnabled(false);
    }
    SetRagdoll(true);
    if (RigidBody* body = rigidbody.Get()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    hit = true;
    lying_ = 0.0f;
}

// The rag doll goes off before the poses are written, so physics no longer moves the parts.
// Callers clear `hit` and switch the animator back on themselves.
void AI_Human::StandUp() {
    SetRagdoll(false);
    if (human) {
        for (RigidBody* part : human->GetComponentsInChildren<RigidBody>(true)) {
            part->SetVelocity(Vector3(0.0f));
            part->SetAngularVelocity(Vector3(0.0f));
        }
    }
    for (const PartPose& pose : rest_poses_) {
        if (Transform* part = pose.part.Get()) {
            part->SetLocalPosition(pose.position);
            part->SetLocalRotation(pose.rotation);
        }
    }
    if (Collider* own = main_collider.Get()) {
        own->SetEnabled(true);
    }
    if (RigidBody* body = rigidbody.Get()) {
        body->isKinematic = true;
    }
}

// Takes one walker off the spawner's count per call, so callers check `go` first, as `LateUpdate`
// does.
void AI_Human::KillMe() {
    if (RigidBody* body = rigidbody.Get()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    if (AI_TrafficHumans* spawner = trafficScript.Get()) {
        spawner->DecreaseCars();
    }
    go = false;
    avoid_human = false;
    ObjectPool::Get(AI_TrafficHumans::kPool).Despawn(&gameObject());
}

void AI_Human::LateUpdate() {
    const float now = Time::time();
    // The removal check runs paused or fallen alike.
    if (now - lastTime > kCheckSeconds) {
        lastTime = now;
        if (Transform* focus = player.Get();
            go && focus != nullptr && glm::length(focus->Position() - transform().Position()) > despawn_distance) {
            KillMe();
            // The walker is already back in the pool, so nothing more may move it this frame.
            return;
        }
    }
    if (!go || SessionFlags::paused) {
        return;
    }
    if (hit) {
        // A walker knocked down in front of a camera that stays would otherwise lie there for the rest of the
        // session. Its own body never moved, so it gets up on its segment and walks on.
        lying_ += Time::deltaTime();
        if (lying_ < kLyingSeconds) {
            return;
        }
        StandUp();
        if (Animator* walk = animator.Get()) {
            walk->SetEnabled(true);
        }
        hit = false;
    }
    Walk(Time::deltaTime());
}

// Turns first and then steps along the new heading rather than straight at the end, so the path
// bends smoothly. The height is set last, from the position just reached.
void AI_Human::Walk(float dt) {
    Transform& self = transform();
    Vector3 position = self.Position();
    const Vector3& target = waypoints[static_cast<std::size_t>(curr_wp)];
    // Walkers stay upright: they look at the end across the ground, never up or down a kerb.
    const Quaternion current = self.Rotation();
    Quaternion wanted = current;
    const Vector3 to_end(target.x - position.x, 0.0f, target.z - position.z);
    if (avoid_human) {
        // The goal is always 30 degrees beyond the present heading, so the walker goes on turning
        // while the contact lasts: about 3 degrees in a frame of 0.02 seconds.
        wanted = Yaw(kAvoidTurnDegrees * Mathf::kDeg2Rad) * current;
    } else if (glm::dot(to_end, to_end) > 1e-8f) {
        // Yaw 0 faces +z: an end straight along +x gives atan2(1, 0), a turn of 90 degrees.
        wanted = Yaw(std::atan2(to_end.x, to_end.z));
    }
    // Capped at 1, so a frame of 0.2 seconds or longer finishes the turn without overshooting it.
    const Quaternion turned = glm::normalize(glm::slerp(current, wanted, std::min(1.0f, kTurnRate * dt)));
    Vector3 forward = turned * Vector3(0.0f, 0.0f, 1.0f);
    forward.y = 0.0f;
    // A heading with almost no length across the ground cannot be normalised, so the walker stays
    // in place for that frame.
    if (glm::dot(forward, forward) > 1e-8f) {
        position += glm::normalize(forward) * (speed * dt);
    }
    position.y = GroundHeight(position);
    self.SetPositionAndRotation(position, turned);
    const Vector3 left(target.x - position.x, 0.0f, target.z - position.z);
    if (glm::length(left) < kArriveDistance) {
        curr_wp = 1 - curr_wp;
    }
}

float AI_Human::GroundHeight(const Vector3& at) const {
    // The segment's own height under the walker: its ends stand on the kerb, so the walker's feet do too.
    const Vector3 a = waypoints[0], b = waypoints[1];
    const Vector2 along(b.x - a.x, b.z - a.z);
    const float length2 = glm::dot(along, along);
    // Both ends at the same spot leave no direction to project on, and the division below would be
    // by zero.
    if (length2 <= 0.0f) {
        return a.y;
    }
    // Projects the walker onto the segment. With ends (0, 1, 0) and (10, 2, 0), a walker at x 5, z
    // 3 gets t = 50 / 100 = 0.5 and height 1.5. Beyond an end the clamp keeps that end's height.
    const float t = Mathf::Clamp01(glm::dot(Vector2(at.x - a.x, at.z - a.z), along) / length2);
    return a.y + (b.y - a.y) * t;
}

void AI_Human::OnTriggerEnter(Collider& other) {
    // The walker's own object may carry the same tag, and must not make it turn aside from itself.
    if (other.gameObject().CompareTag(kTag) && &other.gameObject() != &gameObject()) {
        avoid_human = true;
    }
}

void AI_Human::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kTag) && &other.gameObject() != &gameObject()) {
        avoid_human = false;
    }
}

} // namespace rh
