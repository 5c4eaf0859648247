#include "railway/TrecerePietoni.h"

#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

#include <string_view>

namespace rh {

namespace {

void Retag(Collider* volume, bool inside, std::string_view tag) {
    if (volume == nullptr) {
        return;
    }
    const std::string_view wanted = inside ? tag : std::string_view("Untagged");
    // Tags are indexed for look-ups: set one only when it changes.
    if (!volume->gameObject().CompareTag(wanted)) {
        volume->gameObject().SetTag(std::string(wanted));
    }
}

bool Holds(const Collider* volume, const Vector3& point) {
    return volume != nullptr && volume->bounds().Contains(point);
}

} // namespace

void TrecerePietoni::Hit() {
    if (main_human_collider) {
        main_human_collider->SetEnabled(false);
    }
    SetRagdoll(true);
    if (path_script) {
        path_script->Pause();
    }
    if (anim) {
        anim->SetEnabled(false);
    }
}

void TrecerePietoni::SetRagdoll(bool on) {
    if (!human) {
        return;
    }
    // The figure's own parts carry colliders that only exist while it falls, so it does not trip over itself.
    for (Collider* collider : human->GetComponentsInChildren<Collider>(true)) {
        if (collider != main_human_collider.Get() && !collider->isTrigger) {
            collider->SetEnabled(on);
        }
    }
    // The parts' bodies and joints leave the physics world while the figure walks, as a street walker's do; the
    // figure's own body stays and only turns dynamic. Bodies before joints: a joint comes back only between bodies
    // that are in the world.
    const auto joints = human->GetComponentsInChildren<Joint>(true);
    if (!on) {
        for (Joint* joint : joints) {
            joint->SetEnabled(false);
        }
    }
    for (RigidBody* body : human->GetComponentsInChildren<RigidBody>(true)) {
        body->isKinematic = !on;
        if (&body->gameObject() != human.Get()) {
            body->SetEnabled(on);
        }
    }
    if (on) {
        for (Joint* joint : joints) {
            joint->SetEnabled(true);
        }
    }
}

void TrecerePietoni::Start() {
    SetRagdoll(false);
    if (trigger_masini) {
        trigger_masini->gameObject().SetTag("Untagged");
    }
}

void TrecerePietoni::LateUpdate() {
    if (!human) {
        return;
    }
    const Vector3 p = human->transform().Position();
    Retag(trigger_om.Get(), Holds(trigger_masini.Get(), p), "trecere_pietoni");
    Retag(traffic_stop_0.Get(), Holds(traffic_stop_0.Get(), p), "traffic_stop_trecere");
    Retag(traffic_stop_1.Get(), Holds(traffic_stop_1.Get(), p), "traffic_stop_trecere");
}

} // namespace rh
