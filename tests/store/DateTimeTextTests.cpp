#include "store/DateTimeText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace rh {
namespace {

using namespace std::chrono;

sys_seconds Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DateTimeText, ParseAcceptsOnlyStrictTextsWithAnOffset) {
    struct Row {
        std::string_view text;
        std::optional<sys_seconds> expected;
    };
    const Row rows[] = {
        {"2026-12-22T21:17:02+01:00", Utc(2026, 12, 22, 20, 17, 2)},
        {"2026-12-22T21:17:02Z", Utc(2026, 12, 22, 21, 17, 2)},
        {"2026-12-22T21:17:02-00:00", Utc(2026, 12, 22, 21, 17, 2)},
        // West of UTC the offset is added back, including its minutes.
        {"2026-06-01T00:30:00-03:30", Utc(2026, 6, 1, 4, 0, 0)},
        {"2026-01-01T00:30:00+01:00", Utc(2025, 12, 31, 23, 30, 0)},
        {"2025-12-31T23:30:00-01:00", Utc(2026, 1, 1, 0, 30, 0)},
        {"2026-03-10T05:45:00+05:45", Utc(2026, 3, 10, 0, 0, 0)},
        // The second before the epoch is the value timegm also uses for failure.
        {"1969-12-31T23:59:59Z", Utc(1969, 12, 31, 23, 59, 59)},
        {"2024-02-29T12:00:00Z", Utc(2024, 2, 29, 12, 0, 0)},
        {"2000-02-29T12:00:00Z", Utc(2000, 2, 29, 12, 0, 0)},
        // Real calendar dates and times only.
        {"2023-02-29T12:00:00Z", std::nullopt},
        {"1900-02-29T12:00:00Z", std::nullopt},
        {"2026-04-31T12:00:00Z", std::nullopt},
        {"2026-13-01T12:00:00Z", std::nullopt},
        {"2026-00-01T12:00:00Z", std::nullopt},
        {"2026-01-00T12:00:00Z", std::nullopt},
        {"2026-01-01T24:00:00Z", std::nullopt},
        {"2026-01-01T23:60:00Z", std::nullopt},
        {"2026-12-31T23:59:60Z", std::nullopt},
        // Offsets: both fields, with their colon, in range.
        {"2026-12-22T21:17:02", std::nullopt},
        {"2026-12-22T21:17:02+01", std::nullopt},
        {"2026-12-22T21:17:02+0100", std::nullopt},
        {"2026-12-22T21:17:02+24:00", std::nullopt},
        {"2026-12-22T21:17:02+01:60", std::nullopt},
        {"2026-12-22T21:17:02z", std::nullopt},
        // Exact shape: nothing before or after, exact digit counts, no fractions.
        {"", std::nullopt},
        {" 2026-12-22T21:17:02Z", std::nullopt},
        {"2026-12-22T21:17:02Z ", std::nullopt},
        {"2026-12-22 21:17:02Z", std::nullopt},
        {"2026-12-22T21:17:02.5Z", std::nullopt},
        {"2026-12-2T21:17:02Z", std::nullopt},
        {"+026-12-22T21:17:02Z", std::nullopt},
        {"12/22/2026 9:17:02 PM", std::nullopt},
        // Valid texts whose instant the system clock cannot hold.
        {"0000-01-01T00:00:00Z", std::nullopt},
        {"9999-12-31T23:59:59+14:00", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = ParseDateTimeText(row.text);
        ASSERT_EQ(parsed.has_value(), row.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *row.expected);
        }
    }
}

// Sets TZ for the test and puts the previous zone back afterwards.
class DateTimeTextInZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        if (previous != nullptr) {
            previous_ = previous;
        }
    }
    void TearDown() override {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

// POSIX zone rules, so the rows do not depend on the time zone database installed.
constexpr const char* kUtc = "UTC0";
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kNewfoundland = "<-0330>3:30<-0230>,M3.2.0,M11.1.0";
// A local mean time 19 minutes 32 seconds east of UTC.
constexpr const char* kLocalMeanTime = "<LMT>-0:19:32";

TEST_F(DateTimeTextInZone, FormatWritesLocalTimeWithTheOffsetInForceAndReadsBack) {
    struct Row {
        const char* zone;
        system_clock::time_point instant;
        std::string_view expected;
    };
    const Row rows[] = {
        {kUtc, sys_days{year{1970} / 1 / 1}, "1970-01-01T00:00:00+00:00"},
        // Fractions go towards the past, also before the epoch.
        {kUtc, sys_days{year{1970} / 1 / 1} - 500ms, "1969-12-31T23:59:59+00:00"},
        {kUtc, sys_days{year{1970} / 1 / 1} + 999ms, "1970-01-01T00:00:00+00:00"},
        {kCentralEurope, Utc(2026, 12, 22, 20, 17, 2), "2026-12-22T21:17:02+01:00"},
        {kCentralEurope, Utc(2026, 7, 1, 12, 0, 0), "2026-07-01T14:00:00+02:00"},
        // Spring forward: the last second of winter time, then the first of summer time.
        {kCentralEurope, Utc(2026, 3, 29, 0, 59, 59), "2026-03-29T01:59:59+01:00"},
        {kCentralEurope, Utc(2026, 3, 29, 1, 0, 0), "2026-03-29T03:00:00+02:00"},
        // Fall back: the same wall clock twice, told apart by the offset.
        {kCentralEurope, Utc(2026, 10, 25, 0, 30, 0), "2026-10-25T02:30:00+02:00"},
        {kCentralEurope, Utc(2026, 10, 25, 1, 30, 0), "2026-10-25T02:30:00+01:00"},
        {kNewfoundland, Utc(2026, 1, 15, 12, 0, 0), "2026-01-15T08:30:00-03:30"},
        {kNewfoundland, Utc(2026, 7, 15, 12, 0, 0), "2026-07-15T09:30:00-02:30"},
        {kNewfoundland, Utc(2026, 1, 1, 2, 0, 0), "2025-12-31T22:30:00-03:30"},
        // An offset with seconds has no "±HH:MM" form; the text is in UTC instead.
        {kLocalMeanTime, Utc(2026, 12, 22, 20, 17, 2), "2026-12-22T20:17:02Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + std::string(row.expected));
        UseZone(row.zone);
        const std::string text = FormatDateTimeText(row.instant);
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(ParseDateTimeText(text), floor<seconds>(row.instant));
    }
}

// The zone is looked up at each call, not once per process.
TEST_F(DateTimeTextInZone, FormatFollowsAZoneChangedWhileRunning) {
    const sys_seconds instant = Utc(2026, 12, 22, 20, 17, 2);
    UseZone(kCentralEurope);
    EXPECT_EQ(FormatDateTimeText(instant), "2026-12-22T21:17:02+01:00");
    setenv("TZ", kNewfoundland, 1);
    EXPECT_EQ(FormatDateTimeText(instant), "2026-12-22T16:47:02-03:30");
}

} // namespace
} // namespace rh
