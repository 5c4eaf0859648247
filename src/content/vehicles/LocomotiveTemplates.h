#pragma once

#include "content/vehicles/VehicleTables.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace rh {

/// The visible model of a locomotive, built under a root: what the player's engine, the showroom and the AI
/// trains share.
struct LocomotiveModel {
    /// Carries the body renderer (the exterior model).
    GameObject* body = nullptr;
    /// The cab model shown in the cab view (inactive).
    GameObject* cab = nullptr;
    /// One object per driven wheelset, in order from the front; each turns about its own X axis.
    std::vector<GameObject*> driven;
    /// Wheels that only turn for the eye (pony trucks, tender, bogie dummies).
    std::vector<GameObject*> idle_wheels;
};

/// Adds the model of `data` under `root` (whose origin is at rail height, centred between the rails, facing +Z).
LocomotiveModel BuildLocomotiveModel(GameObject& root, const LocomotiveData& data);

class Drive_Wheel;
class RailVehicle;

/// The running gear every locomotive shares, on `object`: the chassis body on the rails with its bogies and air
/// drag, and the buffer-to-buffer box that enters the zones along the line.
RailVehicle& AddLocomotiveChassis(GameObject& object, const LocomotiveData& data);
/// Gives each driven wheelset of `model` its body and `Drive_Wheel`, driving `vehicle`; returns the wheels.
std::vector<Drive_Wheel*> AddDrivenWheels(RailVehicle& vehicle, const LocomotiveModel& model,
                                          const LocomotiveData& data);

/// The player's locomotive: chassis body on the rails, driven wheelsets with `Drive_Wheel`, `TrainController`
/// tuned from `data`, lamps, headlight projector, wheel emitters, sounds, camera points, the steam smoke mount
/// and `vagon_attach` at the rear coupler. Returns the root, named "Locomotiva" followed by the id.
GameObject& BuildLocomotive(const LocomotiveData& data);

} // namespace rh
