// Time stamps of the web service (ISO 8601) and short dates for lists shown to the player.
// Times are seconds since the epoch; milliseconds travel separately.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vdl::utils {

// Reads "Y-M-DTh:m:s[.fff](Z|±hh:mm)" as UTC, minus the offset when one is given; the fraction
// of the seconds is dropped and missing time fields count as 0. Nothing for a text whose date
// and time are not possible (year 1 to 9999, a day of the month, 23:59:60 at most, an offset
// within ±23:59) or that lacks the date.
std::optional<std::time_t> readIso8601(std::string_view text);
// readIso8601, or 0 (the epoch) for a refused text.
std::time_t parseIso8601(const std::string& text);
// "%Y-%m-%dT%H:%M:%SZ" in UTC.
std::string formatIso8601(std::time_t time);
// "%Y-%m-%dT%H:%M:%S.mmmZ" in UTC.
std::string formatIso8601Millis(std::time_t time, int milliseconds);
// "%H:%M" for today, "%b %-d" for this year or the last half year (or the future), else "%b %Y";
// calendar days in local time.
std::string formatRelativeDate(std::time_t time);
// The same, as seen at `now`.
std::string formatRelativeDate(std::time_t time, std::time_t now);

} // namespace vdl::utils
