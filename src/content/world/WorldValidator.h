#pragma once

#include "content/world/WorldDescription.h"

#include <string>
#include <vector>

namespace rh {

/// One fault the validator found: which check (a short word such as "connected", "checkpoint", "tags") and
/// what is wrong, naming the objects.
struct WorldFinding {
    std::string check;
    std::string message;
};

struct WorldReport {
    std::vector<WorldFinding> findings;
    void Add(std::string check, std::string message) { findings.push_back({std::move(check), std::move(message)}); }
    bool ok() const { return findings.empty(); }
    /// How many findings came from `check`.
    int Count(const std::string& check) const;
};

/// Every check: the railway's and the roads'.
WorldReport ValidateWorld(const WorldDescription& world);
/// The railway's checks: every city pair connected by rail (honouring the switches' rules), a checkpoint of each
/// city before its job point, every zone tag present, zones deep enough along the track, latched zones apart,
/// nothing of the rail set in another track's clearance, tracks meeting tangent, gradients and curve radii.
void ValidateRail(const RailDescription& rail, WorldReport& report);
/// The roads' checks (their own file).
void ValidateRoads(const WorldDescription& world, WorldReport& report);
/// The tram's checks: a line exists, its loop closes with even spacing, clear of buildings, roads and sidewalks,
/// its stops and signal heads on it.
void ValidateTram(const WorldDescription& world, WorldReport& report);
/// Points over a building's footprint, 2 m apart and on its edges, for the checks that keep things out of houses.
std::vector<Vector3> FootprintSamples(const Building& b);

} // namespace rh
