#pragma once

#include "content/vehicles/VehicleTables.h"
#include "platform/core/GameObject.h"

namespace rh {

/// One wagon under `parent` at `z` along the set: body, bogies, rigid body and rail vehicle (no set components).
/// The AI trains use it too.
GameObject& BuildWagon(Transform& parent, const WagonKind& kind, const Color& color, float z, int number);

/// A wagon set ("vagoane" followed by the cargo number): `Vagoane` on the root, wagons along -Z from the root
/// (the first wagon's origin is the root's), each with a `Vagon` and its `CameraLookAt`, coupled to the one ahead;
/// the "Vagon_Attach" zone two levels below the first wagon at its front buffer; the crowd of a passenger set.
GameObject& BuildWagonSet(const VehicleTables& tables, const WagonSetData& data);

} // namespace rh
