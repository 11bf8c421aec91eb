#include "utils/Dates.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
