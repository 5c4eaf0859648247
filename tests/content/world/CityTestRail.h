#pragma once

#include "content/world/CityGenerator.h"
#include "content/world/RailDescription.h"
#include "content/world/SceneryGenerator.h"
#include "content/world/WorldDescription.h"

#include <cmath>

namespace rh::city_test {

/// A 24 km main line along a wide arc, rising and falling gently, with eight stations 3 km apart, a tunnel, a
/// bridge, a desert and a snow stretch: enough railway for the cities and the scenery to be built around.
inline RailDescription ArcRail() {
    RailDescription rail;
    RailTrack main;
    main.name = "main";
    constexpr float kRadius = 6000.0f;
    constexpr int kPoints = 2400; // 10 m apart
    for (int i = 0; i <= kPoints; ++i) {
        const float s = static_cast<float>(i) * 10.0f;
        const float angle = s / kRadius;
        const float height = 40.0f + 25.0f * std::sin(s / 4000.0f);
        main.points.emplace_back(kRadius * std::sin(angle), height, kRadius * (1.0f - std::cos(angle)));
    }
    main.length = static_cast<float>(kPoints) * 10.0f;
    rail.tracks.push_back(main);
    for (int city = 0; city < 8; ++city) {
        const int at = 150 + city * 300;
        const Vector3 p = main.points[static_cast<std::size_t>(at)];
        const Vector3 forward = glm::normalize(main.points[static_cast<std::size_t>(at + 1)] - p);
        const Vector3 flat = glm::normalize(Vector3(forward.x, 0.0f, forward.z));
        RailStation station;
        station.city_id = city;
        station.forward = flat;
        station.platform_side = city % 2 == 0 ? 1 : -1;
        const Vector3 right(flat.z, 0.0f, -flat.x);
        station.platform.position = p + right * (4.0f * static_cast<float>(station.platform_side));
        station.building.position = p + right * (16.0f * static_cast<float>(station.platform_side));
        rail.stations.push_back(station);
    }
    auto stretch = [&](RailStretchKind kind, int first, int last, float clearance) {
        RailStretch part;
        part.kind = kind;
        part.track = 0;
        part.first_point = first;
        part.last_point = last;
        part.clearance = clearance;
        rail.stretches.push_back(part);
    };
    stretch(RailStretchKind::Tunnel, 600, 700, 0.0f);
    stretch(RailStretchKind::Bridge, 1180, 1210, 12.0f);
    stretch(RailStretchKind::Desert, 1560, 2000, 0.0f);
    stretch(RailStretchKind::Snow, 2100, 2400, 0.0f);
    return rail;
}

/// The cities and the scenery around `ArcRail`, generated once per test program.
inline const WorldDescription& ArcWorld() {
    static const WorldDescription world = [] {
        WorldDescription generated;
        generated.rail = ArcRail();
        const CityDataResult data = LoadCityData();
        generated.cities = GenerateCities(generated.rail, data.data);
        generated.scenery = GenerateScenery(generated.rail, generated.cities, data.data);
        return generated;
    }();
    return world;
}

} // namespace rh::city_test
