#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/TrackTypes.h"

#include <vector>

namespace rh {

class RailWorld;
struct RailConsist;

/// A vehicle on the rails: a locomotive, a wagon, a tram. Its two bogies stay on the track, and the rail world
/// moves it every physics step from the torque its driven wheels were given (about their own X axis), their
/// angular drag as the brake, gravity on grades, rolling and air resistance, with the mass of everything coupled
/// to it. Its chassis and wheel bodies are made kinematic and placed on the track pose, so triggers, rays and
/// cars see it like any body; the chassis velocity reads as the world velocity, and setting it (or freezing the
/// chassis position) is how game code stops the train. OnEnable joins the rail world, OnDisable leaves it; a
/// vehicle not placed explicitly is put on the track nearest to it at the next physics step.
class RailVehicle : public Component {
public:
    struct DrivenWheel {
        Ref<RigidBody> body;
        float radius = 0.5f;
    };

    /// How far from its position an unplaced vehicle looks for track.
    static constexpr float kPlacementSearchDistance = 50.0f;
    /// Mass of a vehicle that has no chassis body (logged when it is placed).
    static constexpr float kMassWithoutBody = 1000.0f;

    /// The body moved with the vehicle; null means the one on this object.
    Ref<RigidBody> chassis;
    /// Wheels that drive and brake: each turns about its own X axis and rolls without slipping. The body's mass
    /// is the wheel's (a solid disc), so heavier wheels store more of the train's motion and brake harder.
    std::vector<DrivenWheel> driven_wheels;
    /// Bogie pivots ahead of and behind the vehicle's origin, along its forward axis.
    float front_bogie_offset = 4.0f;
    float rear_bogie_offset = 4.0f;
    /// From a bogie out to the buffer beyond it; buffers stop at the end of the track.
    float end_overhang = 1.5f;
    /// Rolling resistance as a share of the weight.
    float rolling_resistance = 0.002f;
    /// Air resistance, force per (unit per second) squared.
    float air_drag = 3.0f;
    /// Holds the vehicle, and everything coupled to it, where it stands while no vehicle of its train has driven
    /// wheels: wagons left standing stay put on a grade, and a coupled locomotive's own brake takes over.
    bool hand_brake = false;

    void AddDrivenWheel(RigidBody& body, float radius);

    /// Puts the vehicle's origin at `location`, facing towards growing distance along the segment or away from
    /// it; vehicles coupled to it come along. Clear of a buffer stop if it would stand past one.
    bool PlaceOnTrack(TrackLocation location, bool facing_growing_distance = true);
    /// The same at the track point nearest to the vehicle's position, facing the way of its forward axis.
    bool PlaceNearest(float max_distance = kPlacementSearchDistance);

    bool IsOnTrack() const { return consist_ != nullptr; }
    /// Units per second along the vehicle's forward axis, negative when it runs backwards.
    float Speed() const;
    /// Sets the speed of the whole consist (measured along this vehicle's forward axis).
    void SetSpeed(float speed);
    /// Chassis and wheels.
    float Mass() const;
    float ConsistMass() const;
    /// The vehicles coupled with it, itself included, in order along the train.
    std::vector<RailVehicle*> ConsistVehicles() const;
    bool IsCoupledWith(const RailVehicle& other) const;
    /// Along the rails from this vehicle's origin to the other's, when coupled; negative when it is behind along
    /// this vehicle's forward axis; 0 when not coupled.
    float TrackDistanceTo(const RailVehicle& other) const;
    TrackLocation Location() const;
    TrackLocation BogieLocation(bool front) const;
    /// The last step ended with the train's end against a buffer stop.
    bool AgainstBufferStop() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RailWorld;
    struct WheelRest {
        ObjectHandle body;
        Vector3 position{0.0f};                      // in the vehicle's frame
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f}; // relative to the vehicle
        float axle_sign = 1.0f;                      // +1 when the wheel's X axis is the vehicle's right
        float spin = 0.0f;                           // radians turned about the axle
    };

    RigidBody* ChassisBody();
    /// The rails own these bodies' motion, on the track or off it: the physics world must never integrate them.
    void MakeBodiesKinematic();

    RailWorld* world_ = nullptr;
    RailConsist* consist_ = nullptr;
    Vector3 reported_velocity_{0.0f};
    Vector3 forward_{0.0f, 0.0f, 1.0f};
    std::vector<WheelRest> wheel_rests_;
    bool warned_off_track_ = false;
    bool warned_no_body_ = false;
};

} // namespace rh
