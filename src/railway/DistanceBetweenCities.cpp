#include "railway/DistanceBetweenCities.h"

namespace rh {

namespace {

constexpr std::int32_t kCities = DistanceBetweenCities::kCityCount;

// Row: from city, column: to city. The table is directional; the diagonal is never read.
constexpr std::int32_t kDistance[kCities][kCities] = {
    {0, 18650, 3600, 7700, 17900, 13500, 11200, 14300},   // from 0
    {24500, 0, 4700, 9000, 15700, 14800, 12400, 15500},   // from 1
    {19800, 12400, 0, 4200, 11000, 10000, 7600, 10700},   // from 2
    {24500, 19900, 19900, 0, 6600, 5800, 12400, 15500},   // from 3
    {23300, 13650, 26900, 31200, 0, 13500, 11200, 14300}, // from 4
    {19000, 14300, 19000, 23200, 4400, 0, 6800, 10000},   // from 5
    {12100, 7450, 15700, 20000, 30000, 25600, 0, 3100},   // from 6
    {9000, 8500, 13300, 17500, 24200, 23300, 21000, 0},   // from 7
};

// What a job towards an unknown destination is given.
constexpr std::int32_t kUnknownDestination = 110;

bool IsCity(std::int32_t id) {
    return id >= 0 && id < kCities;
}

} // namespace

std::int32_t DistanceBetweenCities::DistanceBetween(std::int32_t id_a, std::int32_t id_b) {
    if (!IsCity(id_a)) {
        return 0;
    }
    if (!IsCity(id_b)) {
        return kUnknownDestination;
    }
    if (id_a == id_b) {
        return 0;
    }
    return kDistance[id_a][id_b];
}

} // namespace rh
