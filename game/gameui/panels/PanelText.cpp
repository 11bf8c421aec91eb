/*
 * Formats printf-style text of any length into a string and rounds numbers for display.
 */
#include "gameui/panels/PanelText.h"

#include <cmath>
#include <cstdarg>
#include <vector>

namespace gameui {

std::string formatPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so it gets a copy and the writing pass keeps the
    // original.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty result or a formatting error (negative size) gives an empty string.
    if (size > 0) {
        // One extra byte for the terminating zero.
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

float nearest(float value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

int nearestInt(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace gameui
