/*
 * Converts between epoch seconds and text. Reading walks the text once with a cursor shared by
 * small lambdas, checks the ranges of the fields it found and only then turns them into a time;
 * writing goes through one strftime helper. Service stamps are handled in UTC, while dates for the
 * player use local time.
 */
#include "utils/Dates.h"

#include <cstdio>
#include <optional>

namespace vdl::utils {

namespace {
// One second short of 182.5 days.
constexpr std::time_t kHalfYearSeconds = 15767999;

// A result that does not fit the 32 bytes makes strftime return 0, which gives an empty string;
// the longest layout used here takes 20 characters with a four-digit year.
std::string format(const char* layout, const std::tm& fields)
{
    char text[32];
    size_t length = std::strftime(text, sizeof text, layout, &fields);
    return std::string(text, length);
}
} // namespace

std::optional<std::time_t> readIso8601(std::string_view text)
{
    // Fields as the layout "%d-%d-%dT%d:%d:%f%d:%dZ" reads them, each range-checked: the text comes
    // from the web service, and a field that is not a possible date leaves no time at all.
    size_t at = 0;
    const auto literal = [&](char expected) {
        if (at < text.size() && text[at] == expected) {
            ++at;
            return true;
        }
        return false;
    };
    // Up to nine digits, so that no field can overflow; more refuse the text.
    const auto number = [&](int& value) {
        const size_t start = at;
        value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (at - start == 9)
                return false;
            value = value * 10 + (text[at++] - '0');
        }
        return at > start;
    };
    bool badNumber = false;
    // Tells a field that is absent from one that is too long: only the tenth digit makes number
    // fail after the cursor has moved. An absent time field keeps its 0, an overlong one refuses
    // the whole text.
    const auto field = [&](int& value) {
        const size_t start = at;
        if (number(value))
            return true;
        badNumber = at > start;
        return false;
    };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offsetHours = 0, offsetMinutes = 0;
    bool offset = false;
    if (!field(year) || !literal('-') || !field(month) || !literal('-') || !field(day))
        return std::nullopt;
    if (literal('T') && field(hour) && literal(':') && field(minute) && literal(':') && field(second)) {
        if (literal('.')) {
            // The fraction is dropped: the seconds are truncated toward zero.
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
        }
        const bool negative = at < text.size() && text[at] == '-';
        if (negative || (at < text.size() && text[at] == '+')) {
            ++at;
            offset = field(offsetHours);
            if (offset && literal(':'))
                field(offsetMinutes);
            // The sign covers the minutes too and is kept apart from the hours, so "-00:30" is
            // still negative.
            if (negative) {
                offsetHours = -offsetHours;
                offsetMinutes = -offsetMinutes;
            }
        }
    }
    if (badNumber)
        return std::nullopt;

    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes kDaysIn, so the order of these tests matters. Second
    // 60 passes, and timegm carries it into the next minute.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 || second > 60 ||
        offsetHours < -23 || offsetHours > 23 || offsetMinutes < -59 || offsetMinutes > 59)
        return std::nullopt;
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // The fields are local to the given offset, which is then taken off: 12:00 at +02:00 loses
    // 7200 seconds and becomes 10:00 UTC.
    std::time_t time = timegm(&utc);
    if (offset)
        time -= offsetHours * 3600 + offsetMinutes * 60;
    return time;
}

std::time_t parseIso8601(const std::string& text)
{
    return readIso8601(text).value_or(0);
}

std::string formatIso8601(std::time_t time)
{
    std::tm utc{};
    gmtime_r(&time, &utc);
    return format("%Y-%m-%dT%H:%M:%SZ", utc);
}

std::string formatIso8601Millis(std::time_t time, int milliseconds)
{
    std::tm utc{};
    gmtime_r(&time, &utc);
    char millis[16];
    std::snprintf(millis, sizeof millis, ".%03dZ", milliseconds);
    return format("%Y-%m-%dT%H:%M:%S", utc) + millis;
}

std::string formatRelativeDate(std::time_t time)
{
    return formatRelativeDate(time, std::time(nullptr));
}

std::string formatRelativeDate(std::time_t time, std::time_t now)
{
    std::tm then{};
    std::tm today{};
    localtime_r(&time, &then);
    localtime_r(&now, &today);
    bool sameYear = then.tm_year == today.tm_year;
    if (sameYear && then.tm_yday == today.tm_yday)
        return format("%H:%M", then);
    // In January, a date from the previous November still shows its day. A future time makes the
    // difference negative and so takes this branch too.
    if (sameYear || now - time <= kHalfYearSeconds)
        return format("%b %-d", then);
    return format("%b %Y", then);
}

} // namespace vdl::utils
