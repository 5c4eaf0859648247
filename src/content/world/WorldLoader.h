#pragma once

#include "content/world/RailGenerator.h"
#include "content/world/WorldDescription.h"

#include <memory>
#include <string>
#include <string_view>

namespace rh {

struct NetworkDataResult {
    NetworkData data;
    std::string error; // empty on success: one line naming the file and the fault
    bool ok() const { return error.empty(); }
};

/// Parses a network file; `file_name` only names it in the error.
NetworkDataResult ParseNetworkData(std::string_view json_text, std::string_view file_name);
/// The built-in "world/network.json".
NetworkDataResult LoadNetworkData();

struct WorldResult {
    WorldDescription world;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// The railway from the network data, then the cities and the scenery around it. Deterministic.
WorldResult GenerateWorld();

/// The world generated once per process and shared by the scenes that need it ("Gameplay", "MapB");
/// thread-safe. Null, with the fault logged, when the data is broken.
std::shared_ptr<const WorldDescription> SharedWorld();

} // namespace rh
