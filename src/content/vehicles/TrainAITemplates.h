#pragma once

#include "content/vehicles/VehicleTables.h"
#include "platform/core/GameObject.h"

namespace rh {

/// A computer-driven train "TrainAI" followed by its index: a root whose children are the locomotive (carrying
/// `TrainControlAnimated`, its rigid body, rail vehicle and driven wheels) and its wagons coupled behind it, so
/// that destroying the parent of the train component removes the whole train.
GameObject& BuildTrainAI(const VehicleTables& tables, const AITrainData& data);

} // namespace rh
