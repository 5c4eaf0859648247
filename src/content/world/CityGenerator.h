#pragma once

#include "content/world/CityDescription.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

struct RailDescription;

/// What the city and scenery generators need of the railway: where the tracks run (for clearance and the
/// terrain bed), where each city's station stands, and the kinds of the line's stretches.
struct TrackFootprint {
    struct Track {
        /// Centreline at rail-top height, points a few metres apart.
        std::vector<Vector3> points;
    };
    struct Station {
        int city_id = 0;
        Vector3 position{0.0f};
        /// Along the track, on the ground plane.
        Vector3 forward{0.0f, 0.0f, 1.0f};
        /// The side the station building faces (+1: right of `forward`); the city goes there when it fits.
        int preferred_side = 1;
        /// The station building, which roads keep clear of.
        Vector3 building{0.0f};
    };
    enum class StretchKind { Bridge, Tunnel, Desert, Snow };
    struct Stretch {
        StretchKind kind = StretchKind::Bridge;
        /// The stretch's centreline (a part of a track).
        std::vector<Vector3> points;
        /// Bridges: the deck's height above the ground below it.
        float clearance = 0.0f;
    };
    /// A place the railway builds on that nothing else may cover (station buildings, the garage corner).
    struct KeepClear {
        Vector3 position{0.0f};
        float radius = 30.0f;
    };
    std::vector<Track> tracks;
    std::vector<Station> stations;
    std::vector<Stretch> stretches;
    std::vector<KeepClear> keep_clear;
    /// Where trains stop, wait or are asked the way (platforms, job points, halts, junction zones, where AI trains
    /// appear): a road over the line keeps away from them, so no train waits on it.
    std::vector<Vector3> stops;
};

/// Half-width of the space kept free around a track centreline (train body plus margin).
inline constexpr float kTrackClearanceHalfWidth = 4.0f;
/// Ground lies this far below the rail tops beside the bed.
inline constexpr float kRailTopAboveGround = 0.9f;

/// The authored parameters of the cities and the scenery ("world/cities.json").
struct CityData {
    struct Style {
        std::string name;
        float min_height = 6.0f;
        float max_height = 30.0f;
        RoofKind roof = RoofKind::Flat;
        std::vector<Color> palette;
    };
    struct CityEntry {
        int id = 0;
        std::string name;
        int blocks_x = 4;
        int blocks_z = 4;
        float block_size = 60.0f;
        std::string style;
    };
    std::vector<Style> styles;
    std::vector<CityEntry> cities;
    /// The two cities the highway joins.
    std::array<int, 2> highway{0, 1};
    /// The city whose edge meets the scenic line with its level crossing.
    int level_crossing_city = 2;
    float street_width = 10.0f;
    /// Trees per hectare by stretch kind.
    float trees_open = 6.0f;
    float trees_desert = 0.6f;
    float trees_snow = 5.0f;
    float trees_mountain = 4.0f;
    /// Extra density the far scenery adds on top (per hectare).
    float extra_trees = 10.0f;
    /// Random seed of the whole layout.
    std::uint32_t seed = 1;

    const Style* FindStyle(std::string_view name) const;
};

struct CityDataResult {
    CityData data;
    std::string error; // empty on success: one line naming the file and the fault
    bool ok() const { return error.empty(); }
};

/// Parses the cities file; `file_name` only names it in the error.
CityDataResult ParseCityData(std::string_view json_text, std::string_view file_name);
/// The built-in "world/cities.json".
CityDataResult LoadCityData();

/// The railway as the generators see it.
TrackFootprint FootprintOf(const RailDescription& rail);

/// The eight cities beside their stations, their road network and street furniture, the highway and the scenic
/// line's level crossing. Deterministic: the same inputs give the same description.
CityDescription GenerateCities(const TrackFootprint& track, const CityData& data);
CityDescription GenerateCities(const RailDescription& rail, const CityData& data);

/// Canonical text of the description (fixed float format, stable order), for hashing and diffs.
std::string SerializeCities(const CityDescription& cities);

} // namespace rh
