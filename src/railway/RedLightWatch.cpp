/*
 * Keeps one entry per car collider inside the head's volume and remembers whether the head was on
 * at some point during that stay. Entering records the head's state, LateUpdate latches it while
 * the head is on, and leaving decides whether a conflict is counted.
 */
#include "railway/RedLightWatch.h"

#include "platform/physics/Collider.h"
#include "railway/ConflictCounters.h"
#include "railway/TrackArea.h"

#include <algorithm>

namespace rh {

void RedLightWatch::Awake() {
    head_ = gameObject().GetComponent<SemaforPart>();
}

void RedLightWatch::LateUpdate() {
    if (cars_.empty() || !HeadOn()) {
        return;
    }
    for (Inside& entry : cars_) {
        entry.saw_go = true;
    }
}

void RedLightWatch::OnTriggerEnter(Collider& other) {
    GameObject* user = RoadUserOf(other);
    if (user == nullptr || !user->CompareTag("Car")) {
        return;
    }
    // Cars put back in the pool leave without a word.
    std::erase_if(cars_, [](const Inside& entry) {
        return !entry.collider || !entry.collider->gameObject().activeInHierarchy();
    });
    cars_.push_back({Ref<Collider>(&other), Ref<GameObject>(user), HeadOn()});
}

void RedLightWatch::OnTriggerExit(Collider& other) {
    const auto entry = std::find_if(cars_.begin(), cars_.end(),
                                    [&other](const Inside& inside) { return inside.collider.Get() == &other; });
    if (entry == cars_.end()) {
        return;
    }
    // The head is read again here because it may have switched on since the last LateUpdate.
    const bool ran_red = !entry->saw_go && !HeadOn() && entry->car && entry->car->activeInHierarchy();
    // Copied before the erase invalidates `entry`; the scan below still needs the car.
    const Ref<GameObject> car = entry->car;
    cars_.erase(entry);
    // A car whose other box is still inside has not left yet.
    const bool still_inside =
        std::any_of(cars_.begin(), cars_.end(), [&car](const Inside& inside) { return inside.car == car; });
    // With two boxes, the first to leave on red counts nothing; the second adds the single
    // conflict.
    if (ran_red && !still_inside) {
        ++ConflictCounters::conflicts;
    }
}

} // namespace rh
