#pragma once

#include "content/world/CityDescription.h"
#include "content/world/RailDescription.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rh {

/// Everything the world generator produces: the railway, the cities with their roads, and the scenery.
struct WorldDescription {
    RailDescription rail;
    CityDescription cities;
    SceneryDescription scenery;
};

/// Canonical text of the railway: fixed float format, the description's own order.
std::string SerializeRail(const RailDescription& rail);
/// The railway's text, then the cities', then the scenery's.
std::string SerializeWorld(const WorldDescription& world);
/// FNV-1a (64 bit) of `bytes`.
std::uint64_t Fnv1a64(std::string_view bytes);
/// The hash of `SerializeWorld`.
std::uint64_t WorldHash(const WorldDescription& world);

} // namespace rh
