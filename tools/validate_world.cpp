// Generates the world from the game's data, runs every check on it and prints the findings and the world's
// hash. Exit status 1 when anything is wrong, 2 when the data cannot be read.
#include "content/world/WorldLoader.h"
#include "content/world/WorldValidator.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool dump = argc > 1 && std::strcmp(argv[1], "--dump") == 0;
    const rh::WorldResult result = rh::GenerateWorld();
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 2;
    }
    if (dump) {
        std::fputs(rh::SerializeWorld(result.world).c_str(), stdout);
        return 0;
    }
    const rh::WorldReport report = rh::ValidateWorld(result.world);
    for (const rh::WorldFinding& finding : report.findings) {
        std::printf("%s: %s\n", finding.check.c_str(), finding.message.c_str());
    }
    const rh::RailDescription& rail = result.world.rail;
    std::printf("main line %.1f km, %zu tracks, %zu switches, %zu zones, %zu stations\n",
                static_cast<double>(rail.main_line_length) / 1000.0, rail.tracks.size(), rail.switches.size(),
                rail.zones.size(), rail.stations.size());
    std::printf("%zu findings\n", report.findings.size());
    std::printf("world hash %016llx\n", static_cast<unsigned long long>(rh::WorldHash(result.world)));
    return report.ok() ? 0 : 1;
}
