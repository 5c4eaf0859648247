#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficPlaces.h"

#include <cstdint>
#include <vector>

namespace rh {

/// A give-way junction. Cars on the priority road register at its "control_cedeaza" volume and keep it busy
/// while one of them is inside the watched area; cars on the minor road find it from its "cedeaza_traffic" volume
/// and read `isBusy`. Uses LateUpdate.
class CedeazaTrecerea : public Component, public TrafficGiveWay {
public:
    /// A registered car on the priority road is near.
    bool isBusy = false;
    /// Its bounds are the watched area.
    Ref<Collider> control_trigger;
    float last_update_check = 0.0f;
    /// The cars that registered; a car leaves the list once it is gone from the scene or switched off.
    std::vector<Ref<GameObject>> traffic_cars;
    /// Registered cars inside the watched area at the last check.
    std::int32_t cars_inside = 0;

    /// A car entering the control volume: any scene object, its position is what is watched.
    void CarEntered(GameObject* car);
    void CarEntered(GameObject& car) override { CarEntered(&car); }
    bool IsBusy() const override { return isBusy; }
    void Busy(bool on);

    void LateUpdate() override;
};

} // namespace rh
