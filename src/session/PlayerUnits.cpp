/*
 * Turns speeds, lengths and times into the text the player reads. Apart from the one function that
 * reads the stored setting, the choice of unit comes in as a flag, so a caller can read the
 * setting once and pass the same answer to a figure and its unit word.
 */
#include "session/PlayerUnits.h"

#include "store/Level.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Short distances are shown to the nearest ten, so the last figure does not flicker while the train rolls.
std::string ShortDistance(double amount, const char* unit) {
    return fmt::format("{} {}", static_cast<long long>(std::round(amount / 10.0)) * 10, unit);
}

} // namespace

bool PlayerUnits::MilesShown() {
    return Level::GetSpeedMetrics() == 1;
}

std::string PlayerUnits::SpeedNumber(double mph, bool miles) {
    return std::to_string(static_cast<int>(miles ? mph : mph * kKilometresPerMile));
}

std::string PlayerUnits::LimitNumber(int mph, bool miles) {
    // Rounds where `SpeedNumber` cuts off: 70 mph is 112.63 km/h, which reads 113 as a limit and
    // 112 as a speed.
    return std::to_string(miles ? mph : static_cast<int>(std::lround(mph * kKilometresPerMile)));
}

std::string PlayerUnits::SpeedUnit(bool miles) {
    return miles ? "MPH" : "KM/H";
}

std::string PlayerUnits::Distance(double metres, bool miles) {
    metres = std::max(metres, 0.0);
    if (miles) {
        const double yards = metres / kMetresPerYard;
        // From 995 on, rounding to ten would print "1000 yd", so the long unit takes over there:
        // 994 yd reads "990 yd" and 995 yd reads "0.6 mi".
        return yards < 995.0 ? ShortDistance(yards, "yd") : fmt::format("{:.1f} mi", metres / kMetresPerMile);
    }
    return metres < 995.0 ? ShortDistance(metres, "m") : fmt::format("{:.1f} km", metres / 1000.0);
}

std::string PlayerUnits::LongDistanceNumber(double metres, bool miles) {
    return fmt::format("{:.1f}", std::max(metres, 0.0) / (miles ? kMetresPerMile : 1000.0));
}

std::string PlayerUnits::LongUnitWord(bool miles) {
    return miles ? "MILES" : "KILOMETERS";
}

std::string PlayerUnits::ClockTime(int seconds) {
    seconds = std::max(seconds, 0);
    const int hours = seconds / 3600;
    // Evaluated left to right: 3723 s is 62 whole minutes, of which 2 remain after the hour.
    const int minutes = seconds / 60 % 60;
    if (hours > 0) {
        return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds % 60);
    }
    return fmt::format("{}:{:02}", minutes, seconds % 60);
}

std::string PlayerUnits::HoursMinutes(int seconds) {
    seconds = std::max(seconds, 0);
    return fmt::format("{}:{:02}", seconds / 3600, seconds / 60 % 60);
}

} // namespace rh
