#include "railway/CedeazaTrecerea.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace rh {

namespace {
// Seconds of game time between two looks at the watched area.
constexpr float kCheckInterval = 3.0f;
} // namespace

void CedeazaTrecerea::CarEntered(GameObject* car) {
    if (car == nullptr) {
        return;
    }
    // A car that comes round again is not listed twice.
    if (std::none_of(traffic_cars.begin(), traffic_cars.end(),
                     [car](const Ref<GameObject>& c) { return c.Get() == car; })) {
        traffic_cars.emplace_back(car);
    }
    isBusy = true;
}

void CedeazaTrecerea::Busy(bool on) {
    isBusy = on;
}

void CedeazaTrecerea::LateUpdate() {
    if (Time::time() - last_update_check < kCheckInterval) {
        return;
    }
    last_update_check = Time::time();
    // Pooled cars are switched off when they go back to the pool and may come out anywhere: they register again.
    std::erase_if(traffic_cars, [](const Ref<GameObject>& car) { return !car || !car->activeInHierarchy(); });
    cars_inside = 0;
    if (control_trigger) {
        const Bounds area = control_trigger->bounds();
        for (const Ref<GameObject>& car : traffic_cars) {
            if (area.Contains(car->transform().Position())) {
                ++cars_inside;
            }
        }
    }
    if (cars_inside == 0) {
        isBusy = false;
    }
}

} // namespace rh
