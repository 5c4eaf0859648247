#pragma once

namespace rh {

/// Registers every road-user, tram, animal and marker template of the game with the running engine: the cars
/// "traffic0"…"traffic8", the bikes "bike0"…"bike2", the walkers "TrafficHuman0"…"TrafficHuman5", "Vehicles/Tram",
/// "Animals/Deer" and the four "Markers/…". The figures come from the built-in traffic table; a broken table is
/// logged with its file and fault and nothing is registered.
void RegisterTrafficTemplates();

} // namespace rh
