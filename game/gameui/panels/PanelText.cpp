#include "gameui/panels/PanelText.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace gameui {

namespace panel_text {

// The argument each conversion of a printf-style format reads: its length modifier and kind
// ('i' read as 'd'); flags, width and precision change nothing that is read unless given as '*'.
std::string conversions(const char* format)
{
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr)
            ++p;
        std::string spec;
        while (*p != '\0' && std::strchr("hlLqjzt*$", *p) != nullptr)
            spec += *p++;
        if (*p == '\0')
            return out + "<open>";
        spec += *p == 'i' ? 'd' : *p;
        out += spec + ';';
    }
    return out;
}

} // namespace panel_text

const char* translatedPrintfFormat(const char* format)
{
    const char* translated = vdl::utils::translate(format);
    if (translated == format || panel_text::conversions(translated) == panel_text::conversions(format))
        return translated;
    logger_log(LOGGER_WARNING, "Translation of '%s' does not take the same arguments, using the original", format);
    return format;
}

std::string formatPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

float nearest(float value)
{
    return std::nearbyint(value);
}

int nearestInt(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace gameui
