#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/rail/RailVehicle.h"

namespace rh {

/// The coupling between two rail vehicles. While it is enabled and both vehicles are on the track they run as
/// one train: one speed, their masses added, the follower kept `distance` from the lead along the rails the
/// train actually runs over. Disabling or destroying it uncouples at once; each vehicle then keeps the speed it
/// had and runs on by itself. Coupling happens at the next physics step, so the fields may be set after adding it.
/// Uses OnEnable/OnDisable.
class RailCoupler : public Component {
public:
    RailCoupler() = default;
    RailCoupler(RailVehicle* lead_vehicle, RailVehicle* follower_vehicle, float coupler_distance = 0.0f);

    /// Null means the vehicle on this object.
    Ref<RailVehicle> lead;
    Ref<RailVehicle> follower;
    /// Between the two vehicles' origins along the rails; 0 keeps the distance they stand at when coupled.
    float distance = 0.0f;

    /// The two run as one train now.
    bool IsEngaged() const { return engaged_lead_ != nullptr; }
    /// The distance they were coupled at.
    float CoupledDistance() const { return coupled_distance_; }
    RailVehicle* LeadVehicle() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RailWorld;
    RailVehicle* engaged_lead_ = nullptr;
    RailVehicle* engaged_follower_ = nullptr;
    ObjectHandle refused_lead_;
    ObjectHandle refused_follower_;
    float coupled_distance_ = 0.0f;
    bool registered_ = false;
};

} // namespace rh
