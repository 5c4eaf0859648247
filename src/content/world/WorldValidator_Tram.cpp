/*
 * Checks that the tram layout holds together. ValidateTram wants at least one line and hands each
 * to CheckLine, which adds its findings to the shared report. CheckLine tests the waypoints as a
 * closed ring, then measures how near that ring comes to houses, roads, sidewalks, stops and
 * signal heads. A fault does not stop the later tests, except when a line has too few waypoints.
 */
#include "content/world/CityGenerator_Parts.h"
#include "content/world/WorldValidator.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace rh {

namespace {

using city_gen::TrackIndex;

// The tram is 2.4 wide and 20 long: on its tightest corner its ends swing this far out of its line.
constexpr float kTramSweep = 3.6f;
constexpr float kMinSpacing = 2.0f;
constexpr float kMaxSpacing = 12.0f;

// The roads' checks have a function of the same name; each sits in an unnamed namespace, so the
// two do not clash when linked.
std::string Where(const Vector3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

void CheckLine(const CityDescription& cities, std::size_t index, WorldReport& report) {
    const TramLine& line = cities.tram_lines[index];
    const std::string name = "tram line " + std::to_string(index);
    const std::vector<Vector3>& loop = line.waypoints;
    // The return is needed: front and back below must not be called on an empty vector.
    if (loop.size() < 4) {
        report.Add("tram", name + " has fewer than 4 waypoints");
        return;
    }
    // The last waypoint has to repeat the first to within half a metre, so the spacing loop needs
    // no extra pair from the end back to the start.
    if (glm::length(loop.back() - loop.front()) > 0.5f) {
        report.Add("tram", name + " does not close: it ends at " + Where(loop.back()));
    }
    for (std::size_t i = 1; i < loop.size(); ++i) {
        const float gap = glm::length(loop[i] - loop[i - 1]);
        // Both limits are allowed values: gaps of 2 m and 12 m pass, 1.9 m and 12.1 m are
        // reported.
        if (gap < kMinSpacing || gap > kMaxSpacing) {
            report.Add("tram", name + " has waypoints " + std::to_string(gap) + " apart at " + Where(loop[i]));
        }
    }
    TrackFootprint own;
    own.tracks.push_back({loop});
    const TrackIndex along(own);
    for (std::size_t b = 0; b < cities.buildings.size(); ++b) {
        for (const Vector3& p : FootprintSamples(cities.buildings[b])) {
            if (along.Distance(p, kTramSweep) < kTramSweep) {
                report.Add("tram", name + " runs through building " + std::to_string(b) + " at " + Where(p));
                break;
            }
        }
    }
    // Its own strip: no road or sidewalk where the tram sweeps.
    TrackFootprint roads;
    for (const RoadRibbon& ribbon : cities.ribbons) {
        roads.tracks.push_back({ribbon.path});
    }
    for (const SidewalkStrip& strip : cities.sidewalk_strips) {
        roads.tracks.push_back({strip.path});
    }
    const TrackIndex road_index(roads);
    // The samples are the waypoints themselves, so the spacing limit above also bounds how far
    // apart they lie.
    for (const Vector3& p : loop) {
        // Ribbons are up to 10 wide; the sidewalks 3.
        if (road_index.Distance(p, kTramSweep + 5.0f) < kTramSweep + 1.5f) {
            report.Add("tram", name + " runs over a road or a sidewalk at " + Where(p));
            break;
        }
    }
    if (line.stops.empty() || line.signal.heads.size() < 2) {
        report.Add("tram", name + " needs a stop and a signal with two heads");
    }
    auto on_loop = [&](const char* what, const Vector3& centre) {
        // A centre may lie up to 1 m from the loop's line.
        if (along.Distance(centre, 2.0f) > 1.0f) {
            report.Add("tram", name + "'s " + what + " at " + Where(centre) + " is off its loop");
        }
    };
    for (const TramLine::Stop& stop : line.stops) {
        on_loop("stop", stop.volume.center);
    }
    for (const SignalHead& head : line.signal.heads) {
        on_loop("signal head", head.volume.center);
    }
}

} // namespace

void ValidateTram(const WorldDescription& world, WorldReport& report) {
    if (world.cities.tram_lines.empty()) {
        report.Add("tram", "no city has a tram line");
    }
    for (std::size_t i = 0; i < world.cities.tram_lines.size(); ++i) {
        CheckLine(world.cities, i, report);
    }
}

} // namespace rh
