// Texts of the information panels: interface formats looked up in the message catalogue before
// they are filled, and the rounding of shown numbers. A translated format is used only when it
// takes the same arguments as the original, since a printf-style format whose conversions differ
// would read arguments that were never passed.
#pragma once

#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <fmt/format.h>

#include <string>

namespace gameui {

// The translation of the printf-style `format` when its conversions (length and kind, in order)
// match the original's; otherwise the warning "Translation of '%s' does not take the same
// arguments, using the original" and `format` itself.
const char* translatedPrintfFormat(const char* format);

// printf-style formatting into a string.
std::string formatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The translation of the {}-style `format` filled with `args`; a translation that cannot take
// them is dropped with the same warning and the original format used.
template <typename... Args>
std::string formatTranslated(const char* format, const Args&... args)
{
    const char* translated = vdl::utils::translate(format);
    if (translated != format) {
        try {
            return fmt::format(fmt::runtime(translated), args...);
        } catch (const fmt::format_error&) {
            logger_log(LOGGER_WARNING, "Translation of '%s' does not take the same arguments, using the original", format);
        }
    }
    return fmt::format(fmt::runtime(format), args...);
}

// To the nearest whole number, ties to even, as every shown percentage and screen position.
float nearest(float value);
// nearest(value) as an integer.
int nearestInt(float value);

} // namespace gameui
