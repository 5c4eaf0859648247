#pragma once

#include "platform/rail/TrackPath.h"

#include <memory>
#include <vector>

namespace rh {

class RailVehicle;

/// Vehicles coupled into one train: one path under all of them, one speed, one mass. Owned by the rail world.
struct RailConsist {
    struct Member {
        RailVehicle* vehicle = nullptr;
        double coordinate = 0.0; // of the vehicle's origin on the path
        int orientation = 1;     // +1 when the vehicle's forward axis runs with the path
    };

    TrackPath path;
    std::vector<Member> members;
    double speed = 0.0; // along the path, units per second
    bool against_buffer = false;

    Member* Find(const RailVehicle* vehicle) {
        for (Member& member : members) {
            if (member.vehicle == vehicle) {
                return &member;
            }
        }
        return nullptr;
    }
    const Member* Find(const RailVehicle* vehicle) const { return const_cast<RailConsist*>(this)->Find(vehicle); }

    /// Runs the same consist the other way along the same rails (path coordinates negated).
    void Flip() {
        path = path.Reversed();
        for (Member& member : members) {
            member.coordinate = -member.coordinate;
            member.orientation = -member.orientation;
        }
        speed = -speed;
    }
};

} // namespace rh
