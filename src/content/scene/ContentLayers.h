#pragma once

namespace rh {

/// Render layers of the gameplay world. The session gives each its own cull distance by device range, so weak
/// devices drop small and far things first: buildings, traffic, vegetation, street objects and roads each sit on
/// their own layer.
namespace ContentLayers {
inline constexpr int kCityBuildings = 4;
/// The dense extra buildings of the far scenery.
inline constexpr int kExtraBuildings = 9;
/// Station buildings, platforms' canopies.
inline constexpr int kStationBuildings = 14;
inline constexpr int kCars = 11;
inline constexpr int kBikes = 12;
inline constexpr int kVegetation = 13;
/// Poles, lamps, signs, barriers, fences, rocks.
inline constexpr int kStreetObjects = 15;
/// The overhead map's lines; the main camera leaves it out.
inline constexpr int kMinimap = 16;
/// Walkers (culled a little nearer than cars).
inline constexpr int kWalkers = 18;
/// Asphalt, markings and sidewalks.
inline constexpr int kRoads = 19;
/// Terrain, rivers: drawn to the far plane.
inline constexpr int kTerrain = 20;
} // namespace ContentLayers

} // namespace rh
