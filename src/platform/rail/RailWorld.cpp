/*
 * Drives trains along the track network: each vehicle on the rails belongs to one consist, which
 * holds a single path, a single speed and the vehicles' coordinates along that path. A physics
 * step first puts unplaced vehicles on the nearest track, then updates the couplers, then sums the
 * forces of each consist into one new speed and moves its coordinates. Poses follow from the
 * coordinates, never the other way round: chassis and wheels are set from the path at the end of a
 * step or placement. The velocity written to a chassis is remembered, and a different value found
 * there at the next step is taken as a speed order. Guides set switches through a list of holders
 * per switch node.
 */
#include "platform/rail/RailWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailVehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rh {

namespace {

// Maps local +Z to `forward` and keeps local X level, so the result has no roll. `forward` must be
// unit length, or the matrix is no pure rotation. When it points straight up or down the cross
// product vanishes, and world X stands in.
Quaternion LookAlong(const Vector3& forward) {
    Vector3 right = glm::cross(Vector3(0, 1, 0), forward);
    if (glm::dot(right, right) < 1e-12f) {
        right = Vector3(1, 0, 0);
    }
    right = glm::normalize(right);
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

// Needs all three position bits; a body frozen on one or two axes does not count as frozen here.
bool PositionFrozen(const RigidBody& body) {
    return (body.constraints & RigidbodyConstraints::FreezePosition) == RigidbodyConstraints::FreezePosition;
}

constexpr float kTwoPi = 6.28318530718f;
// Serves both as the extra length the path is grown by at each end and as the tolerance for
// touching a buffer stop, in track units.
constexpr double kBufferProbe = 1e-3;

} // namespace

RailWorld::~RailWorld() = default;

// Registering twice adds no second entry. The vehicle has no consist from this call; the next
// physics step places it unless `Place` has done so before.
void RailWorld::Register(RailVehicle& vehicle) {
    if (std::find(vehicles_.begin(), vehicles_.end(), &vehicle) == vehicles_.end()) {
        vehicles_.push_back(&vehicle);
    }
    vehicle.world_ = this;
    vehicle.MakeBodiesKinematic();
}

// Couplers let go first, and `consist_` is read only afterwards, so the vehicle is taken out of
// whichever consist the uncoupling left it in.
void RailWorld::Unregister(RailVehicle& vehicle) {
    for (RailCoupler* coupler : couplers_) {
        if (coupler->engaged_lead_ == &vehicle || coupler->engaged_follower_ == &vehicle) {
            Uncouple(*coupler);
        }
    }
    if (vehicle.consist_ != nullptr) {
        RailConsist* consist = vehicle.consist_;
        std::erase_if(consist->members, [&vehicle](const auto& member) { return member.vehicle == &vehicle; });
        vehicle.consist_ = nullptr;
        // An empty consist must not stay: `Extents` would return its reversed start values for it,
        // and `FitOnTrack` reads the first member.
        if (consist->members.empty()) {
            DeleteConsist(consist);
        }
    }
    std::erase(vehicles_, &vehicle);
    vehicle.world_ = nullptr;
}

// Only queues the coupler; the joining waits for `UpdateCouplers` in the next physics step.
void RailWorld::Register(RailCoupler& coupler) {
    if (!coupler.registered_) {
        couplers_.push_back(&coupler);
        coupler.registered_ = true;
    }
}

void RailWorld::Unregister(RailCoupler& coupler) {
    if (coupler.IsEngaged()) {
        Uncouple(coupler);
    }
    std::erase(couplers_, &coupler);
    coupler.registered_ = false;
}

// Holders are kept in order of activation, the latest at the back. With guide A and then B on one
// switch the list is [A, B] and the switch stands on B's branch. Releasing first means a guide is
// listed once at most and moves to the back when it holds again.
void RailWorld::HoldSwitch(RailGuide& guide) {
    ReleaseSwitch(guide);
    const TrackNodeId node = guide.switch_node;
    if (node >= network_.NodeCount() || network_.Node(node).kind != TrackNodeKind::Switch) {
        Log::Warning("Rail guide on {} names no switch (node {}); it holds nothing", guide.gameObject().Name(), node);
        return;
    }
    switch_holders_[node].push_back(guide.Handle());
    guide.held_node_ = node;
    network_.SetSwitch(node, guide.branch);
}

// Goes by `held_node_`, because the public `switch_node` may have been changed since the guide
// took hold. Releasing A from [A, B] just sets B's branch again; releasing B hands the switch to
// A.
void RailWorld::ReleaseSwitch(RailGuide& guide) {
    const TrackNodeId node = guide.held_node_;
    guide.held_node_ = kNoTrackNode;
    const auto holders = switch_holders_.find(node);
    if (holders == switch_holders_.end()) {
        return;
    }
    std::erase(holders->second, guide.Handle());
    // The latest other guide still active takes the switch over; with none left it stays as it is.
    while (!holders->second.empty()) {
        // Holders are stored as handles, so one that no longer resolves to a guide is dropped here
        // and the next older one is tried.
        if (auto* other = dynamic_cast<RailGuide*>(Object::Resolve(holders->second.back()))) {
            network_.SetSwitch(node, other->branch);
            return;
        }
        holders->second.pop_back();
    }
    switch_holders_.erase(holders);
}

// Each consist is allocated on its own, so the `consist_` pointers in vehicles stay valid when the
// `consists_` vector grows. The path is not set here; `Place` builds it.
RailConsist& RailWorld::NewConsist(RailVehicle& vehicle) {
    consists_.push_back(std::make_unique<RailConsist>());
    RailConsist& consist = *consists_.back();
    consist.members.push_back({&vehicle, 0.0, 1});
    vehicle.consist_ = &consist;
    return consist;
}

// Frees the consist, so no vehicle may still point to it when this is called.
void RailWorld::DeleteConsist(RailConsist* consist) {
    std::erase_if(consists_, [consist](const auto& owned) { return owned.get() == consist; });
}

const RailConsist* RailWorld::ConsistOf(const RailVehicle& vehicle) const {
    return vehicle.consist_;
}

// Moves the whole consist at once and leaves it standing: the speed is set to 0 and the poses are
// written immediately, without waiting for a step.
bool RailWorld::Place(RailVehicle& vehicle, TrackLocation location, bool facing_growing_distance) {
    if (!network_.IsValid(location.segment)) {
        Log::Error("Rail vehicle {} cannot be placed on track segment {}: there is none", vehicle.gameObject().Name(),
                   location.segment);
        return false;
    }
    if (vehicle.world_ != this) {
        Log::Warning("Rail vehicle {} is not active; it is placed when it is", vehicle.gameObject().Name());
        return false;
    }
    if (vehicle.ChassisBody() == nullptr && !vehicle.warned_no_body_) {
        vehicle.warned_no_body_ = true;
        Log::Warning("Rail vehicle {} has no chassis body; it moves as {} units of mass", vehicle.gameObject().Name(),
                     RailVehicle::kMassWithoutBody);
    }
    vehicle.MakeBodiesKinematic();
    RailConsist& consist = vehicle.consist_ != nullptr ? *vehicle.consist_ : NewConsist(vehicle);
    // Coupled vehicles come along, keeping their places relative to this one.
    if (consist.Find(&vehicle)->orientation < 0) {
        consist.Flip();
    }
    // Shifts the coordinates so this vehicle is at 0, matching the 0.0 the path is built with.
    // With A at 0 and B at -12, placing B gives A 12 and B 0.
    const double origin = consist.Find(&vehicle)->coordinate;
    for (RailConsist::Member& member : consist.members) {
        member.coordinate -= origin;
    }
    location.distance = std::clamp(location.distance, 0.0f, network_.Segment(location.segment).Length());
    consist.path = TrackPath::Through(network_, location, !facing_growing_distance, 0.0);
    consist.speed = 0.0;
    FitOnTrack(consist);
    // A time step of 0 sets the poses without rolling the wheels.
    PoseConsist(consist, 0.0f);
    return true;
}

bool RailWorld::PlaceNearest(RailVehicle& vehicle, float max_distance) {
    const Vector3 position = vehicle.transform().Position();
    const std::optional<NearestTrackPoint> nearest = network_.Nearest(position, max_distance);
    if (!nearest) {
        return false;
    }
    const Vector3 tangent = network_.PoseAt(nearest->location).tangent;
    // A vehicle standing exactly across the track gives a dot product of 0 and counts as facing
    // growing distance.
    return Place(vehicle, nearest->location, glm::dot(vehicle.transform().Forward(), tangent) >= 0.0f);
}

// The path interval the train covers, buffers included. A reversed vehicle swaps its ends: at
// coordinate 10 with bogie offsets 5 ahead and 3 behind, overhang 1 and orientation -1, it reaches
// from 4 to 14.
std::pair<double, double> RailWorld::Extents(const RailConsist& consist) const {
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const RailConsist::Member& member : consist.members) {
        const RailVehicle& vehicle = *member.vehicle;
        const double ahead = vehicle.front_bogie_offset + vehicle.end_overhang;
        const double behind = vehicle.rear_bogie_offset + vehicle.end_overhang;
        low = std::min(low, member.coordinate - (member.orientation > 0 ? behind : ahead));
        high = std::max(high, member.coordinate + (member.orientation > 0 ? ahead : behind));
    }
    return {low, high};
}

void RailWorld::FitOnTrack(RailConsist& consist) {
    auto [low, high] = Extents(consist);
    if (!consist.path.Cover(network_, low, high)) {
        // A buffer stop is in the way: slide the train back along the track until it stands clear of it.
        double shift = 0.0;
        // With the path ending at 100 and the train reaching 103, the shift is -3 for every
        // member, which keeps their spacing. If both ends are short, the far end decides, and the
        // second `Cover` shows whether the train now fits.
        if (consist.path.End() < high) {
            shift = consist.path.End() - high;
        } else if (consist.path.Begin() > low) {
            shift = consist.path.Begin() - low;
        }
        for (RailConsist::Member& member : consist.members) {
            member.coordinate += shift;
        }
        low += shift;
        high += shift;
        if (!consist.path.Cover(network_, low, high)) {
            Log::Warning("Train of {} is longer than its track; it stands over a buffer stop",
                         consist.members.front().vehicle->gameObject().Name());
        }
    }
    consist.path.Trim(low, high);
}

void RailWorld::PhysicsStep(float dt) {
    for (RailVehicle* vehicle : vehicles_) {
        // Before the physics world steps: game code may have made them dynamic (coupling does).
        vehicle->MakeBodiesKinematic();
        // The search is repeated every step while the vehicle has no consist, so it is placed as
        // soon as track comes within reach.
        if (vehicle->consist_ != nullptr || PlaceNearest(*vehicle, RailVehicle::kPlacementSearchDistance)) {
            continue;
        }
        // Off the track it stands still; torque given to its wheels meanwhile is not kept for later.
        for (const RailVehicle::DrivenWheel& wheel : vehicle->driven_wheels) {
            if (wheel.body) {
                wheel.body->TakeAccumulatedLocalTorque();
            }
        }
        if (!vehicle->warned_off_track_) {
            vehicle->warned_off_track_ = true;
            Log::Warning("Rail vehicle {} found no track within {} units; it stands still",
                         vehicle->gameObject().Name(), RailVehicle::kPlacementSearchDistance);
        }
    }
    UpdateCouplers();
    // Runs over consists and not vehicles, so a coupled train is moved once per step however many
    // members it has.
    for (const auto& consist : consists_) {
        StepConsist(*consist, dt);
    }
}

// Sums mass and forces over the members, all signed along the path, then works out one speed and
// one travel for the train. Torques and speed orders are read before the early return for a held
// train, so neither is saved up.
void RailWorld::StepConsist(RailConsist& consist, float dt) {
    double mass = 0.0;
    double rolling_mass = 0.0; // the driven wheels' spin inertia as felt at the rail (I / r^2)
    double traction = 0.0;     // along the path
    double gravity = 0.0;
    double rolling_resistance = 0.0;
    double air_drag = 0.0;
    double brake_damping = 0.0; // mass-like: the speed impulse of the wheels' drag per unit of speed
    double speed_limit = std::numeric_limits<double>::max();
    bool frozen = false;
    bool hand_braked = false;
    bool driven = false;
    std::optional<double> commanded_speed;

    for (RailConsist::Member& member : consist.members) {
        RailVehicle& vehicle = *member.vehicle;
        hand_braked = hand_braked || vehicle.hand_brake;
        driven = driven || !vehicle.driven_wheels.empty();
        double vehicle_mass = RailVehicle::kMassWithoutBody;
        if (RigidBody* body = vehicle.ChassisBody()) {
            vehicle_mass = body->mass;
            frozen = frozen || PositionFrozen(*body);
            // Game code stops a train by setting its chassis velocity; anything but what this world reported
            // last is such an order, taken along the rails.
            const Vector3 velocity = body->velocity();
            // The first member with a changed velocity decides for the train. Only the part along
            // its forward axis counts, turned into path direction: 5 forward on a member with
            // orientation -1 orders a speed of -5.
            if (!commanded_speed && velocity != vehicle.reported_velocity_) {
                commanded_speed = glm::dot(velocity, vehicle.forward_) * member.orientation;
            }
        }
        for (std::size_t i = 0; i < vehicle.driven_wheels.size(); ++i) {
            RigidBody* wheel = vehicle.driven_wheels[i].body.Get();
            if (wheel == nullptr) {
                continue;
            }
            const double radius = std::max(vehicle.driven_wheels[i].radius, 0.01f);
            // Rests are measured in `PoseVehicle`, so a wheel added or swapped since the last pose
            // has none yet and is taken as pointing right.
            const bool known = i < vehicle.wheel_rests_.size() && vehicle.wheel_rests_[i].body == wheel->Handle();
            const float axle_sign = known ? vehicle.wheel_rests_[i].axle_sign : 1.0f;
            // Torque about the axle pushes on the rail at the wheel's radius (positive turns a right-pointing
            // axle so the vehicle goes forward). Taken every step so none piles up while the train is held.
            traction += wheel->TakeAccumulatedLocalTorque().x * axle_sign / radius * member.orientation;
            // A solid disc: I = m r^2 / 2.
            const double wheel_rolling_mass = 0.5 * wheel->mass;
            rolling_mass += wheel_rolling_mass;
            // Angular drag damps the spin by 1 / (1 + dt * drag) each step; rolling without slip, the spin's share
            // of the train's motion loses the same fraction.
            const double drag = std::max(wheel->angularDrag, 0.0f);
            // For a wheel of mass 200 with drag 50 and a step of 0.02, this adds 100 * 1 / 2 = 50.
            // On a train with inertia 1000 running at 10, that takes off 0.5 in the step.
            brake_damping += wheel_rolling_mass * dt * drag / (1.0 + dt * drag);
            // The wheel with the lowest limit holds back the whole train. A body left at 7 radians
            // per second with radius 0.5 caps it at 3.5 units per second.
            speed_limit = std::min(speed_limit, static_cast<double>(wheel->maxAngularVelocity) * radius);
            vehicle_mass += wheel->mass;
        }
        const Vector3 along_path = vehicle.forward_ * static_cast<float>(member.orientation);
        mass += vehicle_mass;
        // A path that climbs in its own direction has positive y and so gives a negative, backward
        // pull.
        gravity -= vehicle_mass * kGravity * along_path.y;
        rolling_resistance += vehicle.rolling_resistance * vehicle_mass * kGravity;
        air_drag += vehicle.air_drag;
    }

    // One frozen chassis holds the entire train, whereas a hand brake does so only if no member
    // lists driven wheels. Posing still runs, so the chassis report zero velocity and an order
    // given while held is overwritten.
    if (frozen || (hand_braked && !driven)) {
        consist.speed = 0.0;
        PoseConsist(consist, dt);
        return;
    }
    if (commanded_speed) {
        consist.speed = *commanded_speed;
    }

    const double inertia = std::max(mass + rolling_mass, 1e-3);
    double speed = consist.speed + (traction + gravity) / inertia * dt;
    // Resistance and brakes slow the train down but never push it back once it stands.
    const double slowing =
        (rolling_resistance + air_drag * speed * speed) / inertia * dt + std::abs(speed) * brake_damping / inertia;
    // Stopping at exactly 0 also lets rolling resistance hold a standing train: with a share of
    // 0.002, a slope with y = 0.001 pulls half as hard as the resistance, and the train stays put.
    speed = std::abs(speed) <= slowing ? 0.0 : speed - std::copysign(slowing, speed);
    speed = std::clamp(speed, -speed_limit, speed_limit);

    // The path is grown a hair past the train's ends so a train standing against a buffer stop knows it.
    double travel = speed * dt;
    const auto [low, high] = Extents(consist);
    // `Cover` extends the path itself as well as answering, so both calls are needed before `End`
    // and `Begin` are compared below.
    const bool open_ahead = consist.path.Cover(network_, low, high + std::max(travel, 0.0) + kBufferProbe);
    const bool open_behind = consist.path.Cover(network_, low + std::min(travel, 0.0) - kBufferProbe, high);
    if (!open_ahead && high + travel > consist.path.End()) {
        // With the end at 100 and the train reaching 99.9, a travel of 0.3 is cut to 0.1. The
        // lower bound of 0 keeps a train that already stands past the end from being thrown back.
        travel = std::max(0.0, consist.path.End() - high);
        speed = 0.0;
    } else if (!open_behind && low + travel < consist.path.Begin()) {
        travel = std::min(0.0, consist.path.Begin() - low);
        speed = 0.0;
    }
    // Uses the shortened travel, so a train that stops at the buffer in this step counts, while
    // one that pulls away by more than the probe does not.
    consist.against_buffer = (!open_ahead && high + travel >= consist.path.End() - kBufferProbe) ||
                             (!open_behind && low + travel <= consist.path.Begin() + kBufferProbe);
    for (RailConsist::Member& member : consist.members) {
        member.coordinate += travel;
    }
    consist.speed = speed;
    // `low` and `high` were taken before the move, hence the added travel.
    consist.path.Trim(low + travel, high + travel);
    PoseConsist(consist, dt);
}

void RailWorld::PoseConsist(RailConsist& consist, float dt) {
    for (RailConsist::Member& member : consist.members) {
        PoseVehicle(consist, member, dt);
    }
}

void RailWorld::PoseVehicle(RailConsist& consist, RailConsist::Member& member, float dt) {
    RailVehicle& vehicle = *member.vehicle;
    Transform& transform = vehicle.transform();

    // A wheel not seen before keeps where it sits on the vehicle now (before the vehicle moves) as its place on it.
    vehicle.wheel_rests_.resize(vehicle.driven_wheels.size());
    // A rest is kept as long as the wheel's handle matches, so the offset is measured once and
    // does not drift. A swapped body is measured afresh and its spin starts at 0.
    for (std::size_t i = 0; i < vehicle.driven_wheels.size(); ++i) {
        RigidBody* wheel = vehicle.driven_wheels[i].body.Get();
        RailVehicle::WheelRest& rest = vehicle.wheel_rests_[i];
        if (wheel == nullptr || rest.body == wheel->Handle()) {
            continue;
        }
        rest = {};
        rest.body = wheel->Handle();
        rest.position = transform.InverseTransformPoint(wheel->transform().Position());
        rest.rotation = glm::inverse(transform.Rotation()) * wheel->transform().Rotation();
        // The sideways part of the axle in the vehicle's frame. A wheel turned half round about Y
        // gets -1, so its torque and spin are mirrored; an axle with no sideways part gets 0 and
        // neither drives nor spins.
        const float axle = (rest.rotation * Vector3(1, 0, 0)).x;
        rest.axle_sign = std::abs(axle) < 1e-3f ? 0.0f : std::copysign(1.0f, axle);
    }

    const double orientation = member.orientation;
    const double span = vehicle.front_bogie_offset + vehicle.rear_bogie_offset;
    Vector3 position;
    Vector3 forward;
    if (span > 1e-3) {
        // The orientation turns the offsets into path direction: at coordinate 20 with both
        // offsets 4 and orientation -1, the front bogie is at 16 and the rear one at 24.
        const Vector3 front =
            consist.path.PoseAt(network_, member.coordinate + vehicle.front_bogie_offset * orientation).position;
        const Vector3 rear =
            consist.path.PoseAt(network_, member.coordinate - vehicle.rear_bogie_offset * orientation).position;
        // The body rests on its two bogie pivots: yaw and pitch come from the line between them.
        const Vector3 chord = front - rear;
        const float chord_length = glm::length(chord);
        if (chord_length > 1e-4f) {
            forward = chord / chord_length;
            // The origin divides the chord as the offsets do: 3 behind and 5 ahead put it 3/8 of
            // the way from rear to front. In a curve it therefore lies on the chord, beside the
            // rail line.
            position = rear + chord * static_cast<float>(vehicle.rear_bogie_offset / span);
        } else {
            const TrackPose pose = consist.path.PoseAt(network_, member.coordinate);
            forward = pose.tangent * static_cast<float>(orientation);
            position = pose.position;
        }
    } else {
        const TrackPose pose = consist.path.PoseAt(network_, member.coordinate);
        forward = pose.tangent * static_cast<float>(orientation);
        position = pose.position;
    }
    const Quaternion rotation = LookAlong(forward);
    // Must come before the wheel loop, which places the wheels through this transform.
    transform.SetPositionAndRotation(position, rotation);
    // The next step reads this for the slope and for projecting speed orders.
    vehicle.forward_ = forward;

    const auto speed = static_cast<float>(consist.speed * orientation);
    const Vector3 velocity = forward * speed;
    if (RigidBody* body = vehicle.ChassisBody()) {
        body->SetVelocity(velocity);
        // Read back: whatever the body keeps of it is what a later order is told apart from.
        vehicle.reported_velocity_ = body->velocity();
    }
    for (std::size_t i = 0; i < vehicle.driven_wheels.size(); ++i) {
        RigidBody* wheel = vehicle.driven_wheels[i].body.Get();
        if (wheel == nullptr) {
            continue;
        }
        RailVehicle::WheelRest& rest = vehicle.wheel_rests_[i];
        const float radius = std::max(vehicle.driven_wheels[i].radius, 0.01f);
        // Rolling without slip: 5 units per second on a radius of 0.5 gives 10 radians per second.
        const float spin_rate = speed / radius * rest.axle_sign;
        // Wrapping at a full turn keeps the angle small, so float precision does not fade over a
        // long run.
        rest.spin = std::fmod(rest.spin + spin_rate * dt, kTwoPi);
        // Applied from right to left: the roll about the wheel's own X axis, then its rest
        // rotation on the vehicle, then the vehicle's rotation. The roll has to come first to stay
        // on the axle.
        const Quaternion wheel_rotation = rotation * rest.rotation * glm::angleAxis(rest.spin, Vector3(1, 0, 0));
        wheel->transform().SetPositionAndRotation(transform.TransformPoint(rest.position), wheel_rotation);
        wheel->SetVelocity(velocity);
        wheel->SetAngularVelocity(wheel_rotation * Vector3(spin_rate, 0, 0));
    }
}

} // namespace rh
