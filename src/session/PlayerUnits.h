#pragma once

#include <string>

namespace rh {

/// How lengths, speeds and times read to the player. The game measures speed in miles per hour (limits,
/// the stopping rule, the locomotive's `speed`) and lengths in metres (a world unit is a metre, and a job's
/// distance is the track between the two job points). The "speedmetrics" setting only chooses what is shown:
/// 1 mph with mi and yd, 0 km/h with km and m. Every figure carries its unit.
struct PlayerUnits {
    static constexpr double kKilometresPerMile = 1.609;
    static constexpr double kMetresPerMile = 1609.344;
    static constexpr double kMetresPerYard = 0.9144;

    /// The stored setting: true shows miles.
    static bool MilesShown();

    /// A speed given in miles per hour, as a whole number in the shown unit (40 mph reads 64 in km/h, truncated).
    static std::string SpeedNumber(double mph, bool miles);
    /// A speed limit in the shown unit, rounded to the nearest whole number (30 mph reads 48).
    static std::string LimitNumber(int mph, bool miles);
    static std::string SpeedUnit(bool miles);

    /// A length given in metres with its unit: short ones in m or yd (to 10), longer ones in km or mi with one
    /// decimal ("850 m", "5.5 km", "990 yd", "3.4 mi").
    static std::string Distance(double metres, bool miles);
    /// The same in the long unit only, one decimal, without the unit ("5.5"), for a figure beside its unit word.
    static std::string LongDistanceNumber(double metres, bool miles);
    /// "KILOMETERS" or "MILES", the localisation keys of the long unit's word.
    static std::string LongUnitWord(bool miles);

    /// A job's time as minutes and seconds ("4:05"); hours are added before them from an hour on ("1:02:03").
    static std::string ClockTime(int seconds);
    /// A lifetime total as hours and minutes ("0:04", "12:30").
    static std::string HoursMinutes(int seconds);
};

} // namespace rh
