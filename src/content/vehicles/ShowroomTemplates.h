#pragma once

#include "content/vehicles/VehicleTables.h"
#include "platform/core/GameObject.h"

namespace rh {

/// The garage model "train" followed by the showroom index: the locomotive's model on a short piece of track,
/// with `ShowroomTrain` carrying its figures and prices. No physics: the garage moves it by hand.
GameObject& BuildShowroomTrain(const LocomotiveData& locomotive, const ShowroomData& figures);

} // namespace rh
