/*
 * Passes placement and registration on to the rail world, and answers questions about speed, mass
 * and position from the consist that coupled vehicles share. The consist keeps its speed and
 * coordinates along its path, so they are multiplied by the member's orientation, +1 or -1, to
 * read along this vehicle's own forward axis. Without a consist the vehicle counts as standing
 * still and alone.
 */
#include "platform/rail/RailVehicle.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/rail/RailWorld.h"

#include <algorithm>

namespace rh {

void RailVehicle::AddDrivenWheel(RigidBody& body, float radius) {
    body.isKinematic = true;
    driven_wheels.push_back({Ref<RigidBody>(body), radius});
}

RigidBody* RailVehicle::ChassisBody() {
    if (!chassis) {
        chassis = gameObject().GetComponent<RigidBody>();
    }
    return chassis.Get();
}

void RailVehicle::MakeBodiesKinematic() {
    if (RigidBody* body = ChassisBody()) {
        body->isKinematic = true;
    }
    for (const DrivenWheel& wheel : driven_wheels) {
        if (wheel.body) {
            wheel.body->isKinematic = true;
        }
    }
}

bool RailVehicle::PlaceOnTrack(TrackLocation location, bool facing_growing_distance) {
    return Engine::Current().Service<RailWorld>().Place(*this, location, facing_growing_distance);
}

bool RailVehicle::PlaceNearest(float max_distance) {
    return Engine::Current().Service<RailWorld>().PlaceNearest(*this, max_distance);
}

float RailVehicle::Speed() const {
    if (consist_ == nullptr) {
        return 0.0f;
    }
    // Find is not checked for null: a vehicle whose consist_ is set must be among that consist's
    // members. A train at speed 5 reads as -5 from a vehicle with orientation -1.
    return static_cast<float>(consist_->speed * consist_->Find(this)->orientation);
}

void RailVehicle::SetSpeed(float speed) {
    if (consist_ == nullptr) {
        return;
    }
    consist_->speed = static_cast<double>(speed) * consist_->Find(this)->orientation;
    // This order is the latest: velocities game code set on the bodies before it are spent.
    for (const RailConsist::Member& member : consist_->members) {
        // Marking the present velocity as already reported keeps StepConsist from taking it for a
        // newer order and overwriting the speed set here.
        if (RigidBody* body = member.vehicle->ChassisBody()) {
            member.vehicle->reported_velocity_ = body->velocity();
        }
    }
}

float RailVehicle::Mass() const {
    // Looks the body up without storing it, as this method is const; ChassisBody keeps what it
    // finds.
    const RigidBody* body = chassis ? chassis.Get() : gameObject().GetComponent<RigidBody>();
    float mass = body != nullptr ? body->mass : kMassWithoutBody;
    for (const DrivenWheel& wheel : driven_wheels) {
        if (wheel.body) {
            mass += wheel.body->mass;
        }
    }
    return mass;
}

float RailVehicle::ConsistMass() const {
    if (consist_ == nullptr) {
        return Mass();
    }
    float mass = 0.0f;
    for (const RailConsist::Member& member : consist_->members) {
        mass += member.vehicle->Mass();
    }
    return mass;
}

std::vector<RailVehicle*> RailVehicle::ConsistVehicles() const {
    if (consist_ == nullptr) {
        return {const_cast<RailVehicle*>(this)};
    }
    // A copy is sorted, so the consist's own member order stays as it is. The result follows the
    // path, whichever way this vehicle faces.
    std::vector<RailConsist::Member> members = consist_->members;
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.coordinate < b.coordinate; });
    std::vector<RailVehicle*> vehicles;
    for (const RailConsist::Member& member : members) {
        vehicles.push_back(member.vehicle);
    }
    return vehicles;
}

bool RailVehicle::IsCoupledWith(const RailVehicle& other) const {
    return consist_ != nullptr && consist_ == other.consist_ && &other != this;
}

float RailVehicle::TrackDistanceTo(const RailVehicle& other) const {
    if (consist_ == nullptr || consist_ != other.consist_) {
        return 0.0f;
    }
    const RailConsist::Member* self = consist_->Find(this);
    // With this vehicle at 10, orientation -1, and the other at 25, the result is (25 - 10) * -1 =
    // -15: the other one is behind.
    return static_cast<float>((consist_->Find(&other)->coordinate - self->coordinate) * self->orientation);
}

TrackLocation RailVehicle::Location() const {
    if (consist_ == nullptr) {
        return {};
    }
    return consist_->path.Locate(consist_->Find(this)->coordinate).location;
}

TrackLocation RailVehicle::BogieLocation(bool front) const {
    if (consist_ == nullptr) {
        return {};
    }
    const RailConsist::Member* self = consist_->Find(this);
    // The offset runs along the vehicle, and orientation turns it into a path offset: a rear
    // offset of 4 with orientation -1 lies at coordinate + 4.
    const double offset = front ? front_bogie_offset : -rear_bogie_offset;
    return consist_->path.Locate(self->coordinate + offset * self->orientation).location;
}

bool RailVehicle::AgainstBufferStop() const {
    return consist_ != nullptr && consist_->against_buffer;
}

void RailVehicle::OnEnable() {
    Engine::Current().Service<RailWorld>().Register(*this);
}

void RailVehicle::OnDisable() {
    // The engine tears its services down after every object, but a vehicle may go with a service-less engine.
    if (RailWorld* world = Engine::Current().FindService<RailWorld>()) {
        world->Unregister(*this);
    }
}

} // namespace rh
