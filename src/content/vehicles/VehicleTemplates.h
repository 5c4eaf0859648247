#pragma once

namespace rh {

/// Template path of the steam locomotives' chimney smoke.
inline constexpr const char* kSteamSmokeTemplatePath = "Effects/steam_smoke";

/// Registers every rail vehicle template with the current engine's `Templates`: "Vehicles/Locomotiva"0–13 and
/// "Vehicles/locomotiva"0–13 (the same builder for both spellings), "Train_Garage/train"0–13,
/// "Vehicles/vagoane"0–13, "Vehicles/TrainAI"0–2 and the steam smoke. Builds their meshes into the engine's
/// mesh library. False, with one logged line naming the file and the fault, when the vehicle tables cannot be
/// read; then nothing is registered.
bool RegisterVehicleTemplates();

} // namespace rh
