/*
 * Runs a level crossing for two kinds of traffic. A scripted train is started once by Initiate,
 * moved by LateUpdate towards its target, reopens the road when its "train" collider enters the
 * trigger, and is destroyed when that collider leaves. Other rail vehicles close the road as their
 * first collider enters and reopen it once the last has gone. Both share the same closing and
 * opening steps for stop tags, bell and booms; simple mode skips these and the lights.
 */
#include "railway/CaleFerata.h"

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "railway/CrossingCounters.h"
#include "store/SessionFlags.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace rh {

namespace {

// Units per second of frame time.
constexpr float kTrainSpeed = 10.0f;
constexpr float kSimpleTrainSpeed = 25.0f;

void Tag(Collider* volume, const char* tag) {
    if (volume != nullptr) {
        volume->gameObject().SetTag(tag);
    }
}

// A locomotive's or a wagon's box: its object, or the body it moves with, runs on the rails.
bool IsRailVehicle(const Collider& collider) {
    if (collider.gameObject().GetComponent<RailVehicle>() != nullptr) {
        return true;
    }
    const RigidBody* body = collider.attachedRigidbody();
    return body != nullptr && body->gameObject().GetComponent<RailVehicle>() != nullptr;
}

} // namespace

void CaleFerata::Initiate() {
    if (already_done) {
        return;
    }
    already_done = true;
    if (!simple) {
        CloseRoad();
    }
    train_go = true;
    if (train_sound) {
        train_sound->Play();
    }
}

void CaleFerata::Start() {
    if (!simple) {
        Halos(false);
    }
}

void CaleFerata::LateUpdate() {
    if (SessionFlags::paused) {
        return;
    }
    // A train rebuilt elsewhere (a rescue, a new locomotive) never reports leaving: its colliders read as gone.
    if (!line_vehicles_.empty()) {
        std::erase_if(line_vehicles_, [](const Ref<Collider>& c) {
            return !c || !c->enabled() || !c->gameObject().activeInHierarchy();
        });
        if (line_vehicles_.empty()) {
            // The list is already empty, so null matches nothing and the call goes straight on to
            // reopening the road.
            LineVehicleLeft(nullptr);
        }
    }
    if (!simple && (train_go || line_closed_)) {
        Blink();
    }
    if (!train_go) {
        return;
    }
    GameObject* own_train = train.Get();
    if (own_train == nullptr || !target_train_pos) {
        return;
    }
    // The train's body is kinematic and placed directly: its pose is its transform's.
    const Vector3 from = own_train->transform().Position();
    const Vector3 offset = target_train_pos->Position() - from;
    const float step = (simple ? kSimpleTrainSpeed : kTrainSpeed) * Time::deltaTime();
    const float distance = glm::length(offset);
    // At 10 units per second a 0.02 s frame gives a step of 0.2: with 5 units left the offset is
    // scaled by 0.04, with 0.1 left the train lands exactly on the target. A zero distance takes
    // the first branch, so it never divides.
    own_train->transform().SetPosition(distance <= step ? from + offset : from + offset * (step / distance));
}

void CaleFerata::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("train")) {
        if (simple) {
            traffic_go = true;
        } else {
            OpenRoad();
        }
        return;
    }
    if (!IsRailVehicle(other)) {
        return;
    }
    if (std::none_of(line_vehicles_.begin(), line_vehicles_.end(),
                     [&other](const Ref<Collider>& c) { return c.Get() == &other; })) {
        line_vehicles_.emplace_back(&other);
    }
    // Only the first collider closes the road; later wagons just join the list. In simple mode the
    // flag stays false, which also keeps LineVehicleLeft from opening anything.
    if (!line_closed_ && !simple) {
        line_closed_ = true;
        CloseRoad();
    }
}

void CaleFerata::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("train")) {
        // Clearing train_go below makes further tagged colliders of the same train leave
        // uncounted.
        if (train_go) {
            ++CrossingCounters::trains;
        }
        train_go = false;
        if (train_sound) {
            train_sound->Stop();
        }
        // Blinking ends with the passage: the lights must not be left lit.
        if (!simple) {
            Halos(false);
        }
        Destroy(train ? train.Get() : &other.gameObject());
        return;
    }
    LineVehicleLeft(&other);
}

void CaleFerata::LineVehicleLeft(const Collider* left) {
    // Untagged colliders that were never listed get here too; they remove no live entry, and the
    // checks below decide whether anything reopens.
    std::erase_if(line_vehicles_, [left](const Ref<Collider>& c) { return !c || c.Get() == left; });
    if (!line_vehicles_.empty() || !line_closed_) {
        return;
    }
    line_closed_ = false;
    ++CrossingCounters::trains;
    OpenRoad();
    Halos(false);
}

void CaleFerata::CloseRoad() {
    // Must be read before traffic_go is cleared, so closing an already closed road is not counted
    // again.
    if (traffic_go) {
        ++CrossingCounters::closings;
    }
    Tag(dont_cross0.Get(), "caleferata_stop");
    Tag(dont_cross1.Get(), "caleferata_stop");
    traffic_go = false;
    if (bell) {
        bell->Play();
    }
    for (const Ref<Barrier>& boom : booms) {
        if (boom) {
            boom->Close();
        }
    }
    // The lights come on half a second after the bell, as every blink period starts dark.
    last_update = Time::time();
}

void CaleFerata::OpenRoad() {
    if (!traffic_go) {
        ++CrossingCounters::openings;
    }
    traffic_go = true;
    Tag(dont_cross0.Get(), "Untagged");
    Tag(dont_cross1.Get(), "Untagged");
    if (bell) {
        bell->Stop();
    }
    for (const Ref<Barrier>& boom : booms) {
        if (boom) {
            boom->Open();
        }
    }
}

void CaleFerata::Blink() {
    const float elapsed = Time::time() - last_update;
    // Dark for the first half second, lit for the second, then the period restarts: 0.7 s switches
    // the lights on, 1.02 s switches them off and resets the clock.
    if (elapsed > 0.5f && elapsed < 1.0f) {
        Halos(true);
    } else if (elapsed > 1.0f) {
        Halos(false);
        last_update = Time::time();
    }
}

void CaleFerata::Halos(bool on) {
    for (const Ref<GameObject>& halo : {halo_0, halo_1}) {
        if (halo && halo->activeSelf() != on) {
            halo->SetActive(on);
        }
    }
}

} // namespace rh
