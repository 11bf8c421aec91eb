#pragma once

#include "base/LanguageType.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ax::utils {

/// Locale-free decimal reader: C atof of the text with at most seven digits after the point
/// taking part (and at most 255 characters). Null reads as 0.
double atof(const char* text);

/// The smallest power of two not below x, for 1 ≤ x ≤ 2^30; 0 for x ≤ 0; 2^31 (negative) above 2^30.
int nextPOT(int x);

/// Wall-clock milliseconds since 1970-01-01 UTC.
std::int64_t getTimeInMilliseconds();

/// The language of a two-letter ISO 639-1 code (only the first two characters count); English
/// when the code is unknown or shorter than two characters.
LanguageType getLanguageTypeByISO2(const char* code);

/// The base-10 integers of a white-space-separated list, each cut to 32 bits; reading stops at
/// the first thing that is not a number, or at the end of the text.
std::vector<int> parseIntegerList(std::string_view text);

/// Flushes the standard streams (and every open C stream), then kills this process with SIGKILL.
[[noreturn]] void killCurrentProcess();

} // namespace ax::utils
