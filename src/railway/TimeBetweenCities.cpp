#include "railway/TimeBetweenCities.h"

namespace rh {

namespace {

constexpr std::int32_t kCities = TimeBetweenCities::kCityCount;

// Row: from city, column: to city, in seconds. Directional like the distances; the diagonal is never read.
constexpr std::int32_t kTime[kCities][kCities] = {
    {0, 1960, 470, 900, 1620, 1410, 1300, 1560},  // from 0
    {2730, 0, 450, 930, 1710, 1410, 1290, 1560},  // from 1
    {2280, 1290, 0, 470, 1260, 960, 840, 1100},   // from 2
    {1405, 1150, 1410, 0, 350, 310, 720, 895},    // from 3
    {1055, 800, 3180, 1280, 0, 1590, 370, 545},   // from 4
    {2040, 1260, 1710, 2220, 240, 0, 600, 900},   // from 5
    {1430, 660, 1880, 2400, 3090, 2820, 0, 260},  // from 6
    {1170, 840, 1320, 1800, 2550, 2250, 2160, 0}, // from 7
};

// What a job towards an unknown destination is given, in seconds.
constexpr std::int32_t kUnknownDestination = 110;

bool IsCity(std::int32_t id) {
    return id >= 0 && id < kCities;
}

} // namespace

std::int32_t TimeBetweenCities::TimeBetween(std::int32_t id_a, std::int32_t id_b) {
    if (!IsCity(id_a)) {
        return 0;
    }
    if (!IsCity(id_b)) {
        return kUnknownDestination;
    }
    if (id_a == id_b) {
        return 0;
    }
    return kTime[id_a][id_b];
}

} // namespace rh
