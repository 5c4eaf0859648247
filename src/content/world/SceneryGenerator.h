#pragma once

#include "content/world/CityDescription.h"
#include "content/world/CityGenerator.h"

#include <string>

namespace rh {

struct RailDescription;

/// Terrain tiles that meet the track bed (embankments and cuttings within a corridor), river beds under the
/// bridges, mountains over the tunnels and in the snow, sand in the desert, flat ground under the cities and the
/// highway; trees and props by stretch kind. Deterministic.
SceneryDescription GenerateScenery(const TrackFootprint& track, const CityDescription& cities, const CityData& data);
SceneryDescription GenerateScenery(const RailDescription& rail, const CityDescription& cities, const CityData& data);

/// Canonical text of the description, as `SerializeCities`.
std::string SerializeScenery(const SceneryDescription& scenery);

/// Height of the generated ground at (x, z), from the tiles (0 outside every tile).
float TerrainHeightAt(const SceneryDescription& scenery, float x, float z);

} // namespace rh
