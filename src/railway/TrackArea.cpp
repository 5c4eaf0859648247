#include "railway/TrackArea.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "railway/ConflictCounters.h"

#include <algorithm>

namespace rh {

namespace {

// A locomotive, a wagon, or a scenic crossing's own train.
bool IsTrain(Collider& collider) {
    auto train = [](GameObject& object) {
        return object.CompareTag("train") || object.GetComponent<RailVehicle>() != nullptr;
    };
    const RigidBody* body = collider.attachedRigidbody();
    return train(collider.gameObject()) || (body != nullptr && train(body->gameObject()));
}

} // namespace

GameObject* RoadUserOf(Collider& collider) {
    // Only bodies count: a car's trigger that probes ahead of it reaches where the car itself is not.
    if (collider.isTrigger) {
        return nullptr;
    }
    for (Transform* at = &collider.transform(); at != nullptr; at = at->Parent()) {
        const std::string& tag = at->gameObject().Tag();
        if (tag == "Car" || tag == "Traffic" || tag == "TrafficHuman") {
            return &at->gameObject();
        }
    }
    return nullptr;
}

void TrackArea::OnTriggerEnter(Collider& other) {
    Prune();
    if (IsTrain(other)) {
        trains_.emplace_back(&other);
    } else if (GameObject* user = RoadUserOf(other)) {
        users_.push_back({Ref<Collider>(&other), Ref<GameObject>(user), false});
    } else {
        return;
    }
    CountUsers();
}

void TrackArea::OnTriggerExit(Collider& other) {
    std::erase_if(trains_, [&other](const Ref<Collider>& c) { return c.Get() == &other; });
    std::erase_if(users_, [&other](const Inside& entry) { return entry.collider.Get() == &other; });
    Prune();
}

int TrackArea::RoadUsersInside() const {
    std::vector<const GameObject*> seen;
    for (const Inside& entry : users_) {
        if (entry.user && std::find(seen.begin(), seen.end(), entry.user.Get()) == seen.end()) {
            seen.push_back(entry.user.Get());
        }
    }
    return static_cast<int>(seen.size());
}

void TrackArea::Prune() {
    // A vehicle put back in the pool or rebuilt elsewhere may never report leaving.
    auto gone = [](const Ref<Collider>& c) { return !c || !c->enabled() || !c->gameObject().activeInHierarchy(); };
    std::erase_if(trains_, gone);
    std::erase_if(users_, [&gone](const Inside& entry) { return gone(entry.collider) || !entry.user; });
}

void TrackArea::CountUsers() {
    if (trains_.empty()) {
        return;
    }
    for (Inside& entry : users_) {
        if (entry.counted) {
            continue;
        }
        // Every collider of this user is marked with the first, so a car with two boxes counts once.
        const bool already = std::any_of(users_.begin(), users_.end(), [&entry](const Inside& other) {
            return other.counted && other.user == entry.user;
        });
        if (!already) {
            ++ConflictCounters::conflicts;
        }
        for (Inside& same : users_) {
            if (same.user == entry.user) {
                same.counted = true;
            }
        }
    }
}

} // namespace rh
