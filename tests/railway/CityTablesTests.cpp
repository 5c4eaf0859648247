/*
 * Checks the distance and time lookups between cities 0 to 7 against the same rules, by calling
 * both through one function pointer type. An unknown start gives 0, an unknown destination from a
 * known city gives 110, a city to itself gives 0, and other pairs give the table's cell.
 */
#include "railway/DistanceBetweenCities.h"
#include "railway/TimeBetweenCities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rh {
namespace {

// The distance and time tables share their lookup rules; each rule is checked on both.
struct Lookup {
    const char* name;
    std::int32_t (*between)(std::int32_t, std::int32_t);
};
// The cell test below picks its table by index, so distance must stay first and time second.
constexpr Lookup kLookups[] = {
    {"DistanceBetween", &DistanceBetweenCities::DistanceBetween},
    {"TimeBetween", &TimeBetweenCities::TimeBetween},
};

// -1 and 8 lie just outside the valid range; the two extremes catch index arithmetic that would
// overflow or a check on one side only.
constexpr std::int32_t kNotCities[] = {-1, 8, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max()};
constexpr std::int32_t kFirstCity = 0;
constexpr std::int32_t kLastCity = 7;

// The start is judged before the destination: (-1, 8) has two unknown cities and gives 0, not the
// 110 of an unknown destination.
TEST(CityTables, UnknownStartCityGivesZeroWhateverTheDestination) {
    for (const Lookup& lookup : kLookups) {
        for (std::int32_t a : kNotCities) {
            for (std::int32_t b : {-1, 0, 3, 7, 8}) {
                EXPECT_EQ(lookup.between(a, b), 0) << lookup.name << "(" << a << ", " << b << ")";
            }
            EXPECT_EQ(lookup.between(a, a), 0) << lookup.name << "(" << a << ", " << a << ")";
        }
    }
}

TEST(CityTables, UnknownDestinationFromACityGives110) {
    for (const Lookup& lookup : kLookups) {
        // The start must be a real city here, since an unknown one would give 0 first.
        for (std::int32_t a = kFirstCity; a <= kLastCity; ++a) {
            for (std::int32_t b : kNotCities) {
                EXPECT_EQ(lookup.between(a, b), 110) << lookup.name << "(" << a << ", " << b << ")";
            }
        }
    }
}

TEST(CityTables, SameCityGivesZero) {
    for (const Lookup& lookup : kLookups) {
        for (std::int32_t a = kFirstCity; a <= kLastCity; ++a) {
            EXPECT_EQ(lookup.between(a, a), 0) << lookup.name << "(" << a << ", " << a << ")";
        }
    }
}

// Cells chosen so that every row and every column of both tables is read at least once, with pairs in both
// directions to show the tables are not symmetric and are read from row to column.
TEST(CityTables, CellIsReadFromTheStartRowAndTheDestinationColumn) {
    struct Row {
        const Lookup& lookup;
        std::int32_t a;
        std::int32_t b;
        std::int32_t expected;
    };
    const Lookup& distance = kLookups[0];
    const Lookup& time = kLookups[1];
    // Swapped indexes would show at once: distance 0 to 1 is 18650 but 1 to 0 is 24500, and time 7
    // to 6 is 2160 but 6 to 7 is 260.
    const Row rows[] = {
        {distance, 0, 1, 18650}, {distance, 1, 0, 24500}, {distance, 3, 1, 19900}, {distance, 3, 2, 19900},
        {distance, 0, 7, 14300}, {distance, 7, 0, 9000},  {distance, 7, 6, 21000}, {distance, 4, 3, 31200},
        {distance, 6, 4, 30000}, {distance, 2, 5, 10000}, {distance, 5, 4, 4400},  {distance, 1, 6, 12400},
        {time, 0, 1, 1960},      {time, 1, 0, 2730},      {time, 3, 0, 1405},      {time, 4, 2, 3180},
        {time, 7, 6, 2160},      {time, 6, 7, 260},       {time, 5, 4, 240},       {time, 2, 3, 470},
        {time, 0, 7, 1560},      {time, 7, 0, 1170},      {time, 3, 7, 895},       {time, 6, 1, 660},
        {time, 2, 5, 960},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.lookup.between(row.a, row.b), row.expected)
            << row.lookup.name << "(" << row.a << ", " << row.b << ")";
    }
}

} // namespace
} // namespace rh
