/*
 * Compares the speed, limit, distance and time strings that PlayerUnits gives the player with
 * literal texts, running tables of sample inputs through static calls that need no session.
 */
#include "session/PlayerUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rh {
namespace {

// What the player reads, in both unit settings; every figure carries the unit of its setting.
TEST(PlayerUnits, EveryFigureReadsInTheChosenUnit) {
    struct Row {
        const char* name;
        std::function<std::string(bool miles)> format;
        const char* kilometres;
        const char* miles;
    };
    // A short distance is rounded to tens: 847 m reads 850 m, and as 926.3 yards it reads 930 yd.
    // The overshot row pins that a negative distance reads as zero, without a minus sign.
    const Row rows[] = {
        {"speed 40 mph", [](bool m) { return PlayerUnits::SpeedNumber(40.0, m); }, "64", "40"},
        {"speed unit", [](bool m) { return PlayerUnits::SpeedUnit(m); }, "KM/H", "MPH"},
        {"limit 30 mph", [](bool m) { return PlayerUnits::LimitNumber(30, m); }, "48", "30"},
        {"job of 5500 m", [](bool m) { return PlayerUnits::Distance(5500.0, m); }, "5.5 km", "3.4 mi"},
        {"last 847 m", [](bool m) { return PlayerUnits::Distance(847.0, m); }, "850 m", "930 yd"},
        {"overshot", [](bool m) { return PlayerUnits::Distance(-3.0, m); }, "0 m", "0 yd"},
        {"one mile", [](bool m) { return PlayerUnits::Distance(1609.344, m); }, "1.6 km", "1.0 mi"},
        {"statistics 18650 m", [](bool m) { return PlayerUnits::LongDistanceNumber(18650.0, m); }, "18.6", "11.6"},
        {"statistics word", [](bool m) { return PlayerUnits::LongUnitWord(m); }, "KILOMETERS", "MILES"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.format(false), row.kilometres) << row.name << " in km/h";
        EXPECT_EQ(row.format(true), row.miles) << row.name << " in mph";
    }
}

TEST(PlayerUnits, TimesReadAsClocks) {
    // Hours appear once there are any: 3723 s is 3600 + 2 * 60 + 3, so 1:02:03, while 1000 s stays
    // at 16:40.
    const std::pair<int, const char*> job_times[] = {{0, "0:00"}, {65, "1:05"}, {1000, "16:40"}, {3723, "1:02:03"}};
    for (const auto& [seconds, text] : job_times) {
        EXPECT_EQ(PlayerUnits::ClockTime(seconds), text) << seconds;
    }
    // Leftover seconds are dropped: 246 s is 4 min 6 s and reads 0:04.
    const std::pair<int, const char*> totals[] = {{0, "0:00"}, {246, "0:04"}, {45000, "12:30"}};
    for (const auto& [seconds, text] : totals) {
        EXPECT_EQ(PlayerUnits::HoursMinutes(seconds), text) << seconds;
    }
}

} // namespace
} // namespace rh
