#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rh {

/// Text form of a wall-clock instant as the store keeps it: ISO 8601 local time with the UTC offset of the
/// device's time zone at that instant, to the second, e.g. "2026-12-22T21:17:02+01:00".
/// Fractions of a second are dropped (rounded towards the past). An instant whose year is outside 0000..9999
/// has no text form: the result is empty.
std::string FormatDateTimeText(std::chrono::system_clock::time_point instant);

/// Reads a text written by `FormatDateTimeText`, or any "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "±HH:MM", back to
/// its instant. Strict: every field must have its exact digit count and a valid range (real calendar dates, no
/// leap second), nothing may precede or follow; anything else gives nullopt, as does a text whose instant lies
/// outside the few centuries the system clock can hold.
std::optional<std::chrono::system_clock::time_point> ParseDateTimeText(std::string_view text);

} // namespace rh
