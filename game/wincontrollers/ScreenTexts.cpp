#include "wincontrollers/ScreenTexts.h"

#include "utils/MessageCatalogue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace wincontrollers {

std::string formatConversions(const std::string& format)
{
    std::string conversions;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // Flags, width, precision and length up to the conversion letter.
        size_t end = i + 1;
        while (end < format.size() && std::strchr("-+ #0123456789.*hlLqjzt", format[end]) != nullptr)
            ++end;
        conversions += format.substr(i, end < format.size() ? end - i + 1 : end - i);
        conversions += ' ';
        i = end;
    }
    return conversions;
}

std::string formatMessage(const char* id, ...)
{
    const char* translated = vdl::utils::translate(id);
    const char* format = translated != nullptr && formatConversions(translated) == formatConversions(id) ? translated : id;
    va_list arguments;
    va_start(arguments, id);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

std::string difficultyDisplayName(int32_t level)
{
    static const char* const kNames[] = {"Casual", "Standard", "Hard"};
    if (level < 0 || level > 2)
        return {};
    return vdl::utils::translate(kNames[level]);
}

} // namespace wincontrollers
