// Texts of the information panels: interface formats looked up in the message catalogue before
// they are filled (the catalogue keeps only translations that take their text's arguments), and
// the rounding of shown numbers.
#pragma once

#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <fmt/format.h>

#include <string>

namespace gameui {

// The translation of the printf-style `format`.
inline const char* translatedPrintfFormat(const char* format)
{
    return vdl::utils::translate(format);
}

// printf-style formatting into a string.
std::string formatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The translation of the {}-style `format` filled with `args`.
template <typename... Args>
std::string formatTranslated(const char* format, const Args&... args)
{
    return fmt::format(fmt::runtime(vdl::utils::translate(format)), args...);
}

// To the nearest whole number, ties to even, as every shown percentage and screen position.
float nearest(float value);
// nearest(value) as an integer.
int nearestInt(float value);

} // namespace gameui
