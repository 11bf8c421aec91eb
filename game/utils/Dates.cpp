#include "utils/Dates.h"

#include <cstdio>

namespace vdl::utils {

namespace {
constexpr std::time_t kHalfYearSeconds = 15767999;

std::string format(const char* layout, const std::tm& fields)
{
    char text[32];
    size_t length = std::strftime(text, sizeof text, layout, &fields);
    return std::string(text, length);
}
} // namespace

std::time_t parseIso8601(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, offsetHours = 0, offsetMinutes = 0;
    float seconds = 0;
    int fields = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%f%d:%dZ", &year, &month, &day, &hour, &minute, &seconds,
                             &offsetHours, &offsetMinutes);
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = static_cast<int>(seconds);
    std::time_t time = timegm(&utc);
    if (fields >= 7) {
        if (offsetHours < 0)
            offsetMinutes = -offsetMinutes;
        time -= offsetHours * 3600 + offsetMinutes * 60;
    }
    return time;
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
    if (sameYear || now - time <= kHalfYearSeconds)
        return format("%b %-d", then);
    return format("%b %Y", then);
}

} // namespace vdl::utils
