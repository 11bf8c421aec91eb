#include "utils/Dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using namespace vdl::utils;

TEST(DatesTest, Iso8601RoundTripAndOffsets)
{
    std::time_t base = parseIso8601("2024-03-05T14:07:09Z");
    EXPECT_EQ(base, 1709647629);
    EXPECT_EQ(formatIso8601(base), "2024-03-05T14:07:09Z");
    EXPECT_EQ(parseIso8601("2024-03-05T14:07:09.250Z"), base);
    EXPECT_EQ(parseIso8601("2024-03-05T14:07:09+02:00"), base - 2 * 3600);
    EXPECT_EQ(parseIso8601("2024-03-05T14:07:09-01:30"), base + 5400);
    EXPECT_EQ(formatIso8601Millis(base, 7), "2024-03-05T14:07:09.007Z");
}

// Stamps come from the web service: a field out of its range, or too long for a number, leaves no
// time (and parseIso8601 gives the epoch) instead of a wrapped or undefined one.
TEST(DatesTest, Iso8601RefusesImpossibleDatesAndOverlongFields)
{
    const std::time_t base = 1709647629; // 2024-03-05T14:07:09Z
    struct Case {
        const char* text;
        std::optional<std::time_t> time;
    };
    const Case cases[] = {
        {"2024-03-05T14:07:09Z", base},
        {"2024-03-05T14:07:09.999999Z", base},
        {"2024-03-05T14:07:09-00:30", base + 1800},
        {"2024-03-05", base - (14 * 3600 + 7 * 60 + 9)},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2016-12-31T23:59:60Z", 1483228800},
        {"2024-03-01T10:20:3033333333362.6Z", std::nullopt},
        {"2024-03-01T10:20:999999999Z", std::nullopt},
        {"99999999999-03-05T14:07:09Z", std::nullopt},
        {"2024-03-05T14:07:09+2147483648:00", std::nullopt},
        {"2024-03-05T14:07:09+24:00", std::nullopt},
        {"2024-03-05T14:07:09+02:60", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-04-31T00:00:00Z", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-00-01T00:00:00Z", std::nullopt},
        {"2024-03-00T00:00:00Z", std::nullopt},
        {"2024-03-05T24:00:00Z", std::nullopt},
        {"2024-03-05T14:60:00Z", std::nullopt},
        {"2024-03-05T14:07:61Z", std::nullopt},
        {"0000-03-05T14:07:09Z", std::nullopt},
        {"10000-01-01T00:00:00Z", std::nullopt},
        {"-2024-03-05T14:07:09Z", std::nullopt},
        {"2024", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readIso8601(c.text), c.time);
        EXPECT_EQ(parseIso8601(c.text), c.time.value_or(0));
    }
}

// Calendar days are local; the cases below are built in local time so they hold in any zone.
std::time_t local(int year, int month, int day, int hour, int minute)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

TEST(DatesTest, RelativeDatesShortenWithAge)
{
    std::time_t now = local(2025, 1, 10, 12, 0);
    EXPECT_EQ(formatRelativeDate(local(2025, 1, 10, 8, 5), now), "08:05");
    EXPECT_EQ(formatRelativeDate(local(2025, 1, 2, 8, 5), now), "Jan 2");
    EXPECT_EQ(formatRelativeDate(local(2024, 12, 20, 8, 5), now), "Dec 20");  // last December, recent
    EXPECT_EQ(formatRelativeDate(local(2024, 5, 20, 8, 5), now), "May 2024"); // more than half a year
    EXPECT_EQ(formatRelativeDate(local(2025, 3, 1, 8, 5), now), "Mar 1");     // future
    EXPECT_EQ(formatRelativeDate(local(2026, 3, 1, 8, 5), now), "Mar 1");     // future, another year
}

} // namespace
