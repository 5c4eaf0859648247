/*
 * Enters the coupler in the rail world's list while it is enabled; the joining itself is left to
 * the world's physics step.
 */
#include "platform/rail/RailCoupler.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"

namespace rh {

RailCoupler::RailCoupler(RailVehicle* lead_vehicle, RailVehicle* follower_vehicle, float coupler_distance)
    : lead(lead_vehicle), follower(follower_vehicle), distance(coupler_distance) {}

RailVehicle* RailCoupler::LeadVehicle() const {
    // With no lead set, the vehicle on this object is looked up anew on each call.
    return lead ? lead.Get() : gameObject().GetComponent<RailVehicle>();
}

void RailCoupler::OnEnable() {
    Engine::Current().Service<RailWorld>().Register(*this);
}

void RailCoupler::OnDisable() {
    if (RailWorld* world = Engine::Current().FindService<RailWorld>()) {
        world->Unregister(*this);
    }
}

} // namespace rh
