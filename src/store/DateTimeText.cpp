#include "store/DateTimeText.h"

#include <fmt/format.h>

#include <ctime>

namespace rh {

namespace {

using Clock = std::chrono::system_clock;

// Reads exactly `count` decimal digits at `pos`, advancing it; false on any other character or the end.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& value) {
    if (pos + static_cast<std::size_t>(count) > text.size()) {
        return false;
    }
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char expected) {
    if (pos >= text.size() || text[pos] != expected) {
        return false;
    }
    ++pos;
    return true;
}

} // namespace

std::string FormatDateTimeText(Clock::time_point instant) {
    const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(instant);
    const std::time_t time = Clock::to_time_t(whole_seconds);
    // localtime_r reads the time zone only once per process unless told to look again; the device's zone may
    // have changed since (travel, a settings change), and the text must carry the zone of now.
    tzset();
    std::tm fields{};
    if (localtime_r(&time, &fields) == nullptr) {
        return {};
    }

    // tm_gmtoff is seconds east of UTC. Old local mean times have offsets with seconds, which "±HH:MM" cannot
    // hold; those instants are written in UTC so that the text still reads back to the same instant.
    const long offset = fields.tm_gmtoff;
    const bool in_utc = offset % 60 != 0;
    if (in_utc && gmtime_r(&time, &fields) == nullptr) {
        return {};
    }
    // The year of the fields actually written: local and UTC years differ around New Year.
    const int year = fields.tm_year + 1900;
    if (year < 0 || year > 9999) {
        return {};
    }
    const std::string date_time = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, fields.tm_mon + 1,
                                              fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    if (in_utc) {
        return date_time + "Z";
    }
    const char sign = offset < 0 ? '-' : '+';
    const long offset_minutes = (offset < 0 ? -offset : offset) / 60;
    return fmt::format("{}{}{:02}:{:02}", date_time, sign, offset_minutes / 60, offset_minutes % 60);
}

std::optional<Clock::time_point> ParseDateTimeText(std::string_view text) {
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !ReadChar(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, second)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }

    // Offset east of UTC, in seconds.
    long offset = 0;
    if (ReadChar(text, pos, 'Z')) {
        offset = 0;
    } else {
        const bool west = pos < text.size() && text[pos] == '-';
        if (!ReadChar(text, pos, '+') && !ReadChar(text, pos, '-')) {
            return std::nullopt;
        }
        int offset_hours = 0;
        int offset_minutes = 0;
        if (!ReadDigits(text, pos, 2, offset_hours) || !ReadChar(text, pos, ':') ||
            !ReadDigits(text, pos, 2, offset_minutes) || offset_hours > 23 || offset_minutes > 59) {
            return std::nullopt;
        }
        offset = (offset_hours * 60L + offset_minutes) * 60L;
        if (west) {
            offset = -offset;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }

    // The fields are the wall clock at `offset`: count them as UTC, then shift back by the offset. Calendar
    // arithmetic rather than timegm, whose -1 is also a real instant.
    const std::chrono::seconds since_epoch = std::chrono::sys_days{date}.time_since_epoch() + std::chrono::hours{hour} +
                                             std::chrono::minutes{minute} + std::chrono::seconds{second} -
                                             std::chrono::seconds{offset};
    // The clock counts in a finer unit over a few centuries only; a valid text outside them has no instant.
    const auto earliest = std::chrono::ceil<std::chrono::seconds>(Clock::time_point::min().time_since_epoch());
    const auto latest = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max().time_since_epoch());
    if (since_epoch < earliest || since_epoch > latest) {
        return std::nullopt;
    }
    return Clock::time_point{std::chrono::duration_cast<Clock::duration>(since_epoch)};
}

} // namespace rh
