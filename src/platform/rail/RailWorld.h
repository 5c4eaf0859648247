#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/rail/RailConsist.h"
#include "platform/rail/TrackNetwork.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rh {

class RailCoupler;
class RailGuide;
class RailVehicle;

/// The rails service (`Engine::Current().Service<RailWorld>()`): the track network, the switches held by their
/// guides, and every rail vehicle grouped into consists. Its physics step runs before the physics world's, so
/// trains stand where they moved to when the world looks for contacts and trigger overlaps.
class RailWorld final : public EngineSystem {
public:
    static constexpr int kOrder = -10;
    static constexpr float kGravity = 9.81f;
    /// Along the track from a train's end, how far coupling looks for the vehicle to couple.
    static constexpr float kCouplingSearchDistance = 250.0f;

    RailWorld() = default;
    ~RailWorld() override;
    RailWorld(const RailWorld&) = delete;
    RailWorld& operator=(const RailWorld&) = delete;

    int Order() const override { return kOrder; }
    void PhysicsStep(float dt) override;

    TrackNetwork& Network() { return network_; }
    const TrackNetwork& Network() const { return network_; }

    bool Place(RailVehicle& vehicle, TrackLocation location, bool facing_growing_distance);
    bool PlaceNearest(RailVehicle& vehicle, float max_distance);

    const RailConsist* ConsistOf(const RailVehicle& vehicle) const;
    std::size_t ConsistCount() const { return consists_.size(); }
    std::size_t VehicleCount() const { return vehicles_.size(); }

    // For the rail components' hooks.
    void Register(RailVehicle& vehicle);
    void Unregister(RailVehicle& vehicle);
    void Register(RailCoupler& coupler);
    void Unregister(RailCoupler& coupler);
    void HoldSwitch(RailGuide& guide);
    void ReleaseSwitch(RailGuide& guide);

private:
    void StepConsist(RailConsist& consist, float dt);
    void PoseConsist(RailConsist& consist, float dt);
    void PoseVehicle(RailConsist& consist, RailConsist::Member& member, float dt);
    std::pair<double, double> Extents(const RailConsist& consist) const;
    /// Grows the path under the consist to cover it, sliding the consist clear of a buffer stop in the way.
    void FitOnTrack(RailConsist& consist);
    RailConsist& NewConsist(RailVehicle& vehicle);
    void DeleteConsist(RailConsist* consist);

    void UpdateCouplers();
    bool Couple(RailCoupler& coupler, RailVehicle& lead, RailVehicle& follower);
    void Uncouple(RailCoupler& coupler);
    /// Splits a consist into the groups its engaged couplers still hold together.
    void Split(RailConsist& consist);

    TrackNetwork network_;
    std::vector<RailVehicle*> vehicles_;
    std::vector<RailCoupler*> couplers_;
    std::vector<std::unique_ptr<RailConsist>> consists_;
    std::unordered_map<TrackNodeId, std::vector<ObjectHandle>> switch_holders_; // guides, oldest first
};

} // namespace rh
