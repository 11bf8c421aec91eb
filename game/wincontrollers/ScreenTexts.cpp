/*
 * Turns catalogue entries into finished strings, by printf-style formatting or by a level number.
 */
#include "wincontrollers/ScreenTexts.h"

#include "utils/MessageCatalogue.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace wincontrollers {

std::string formatMessage(const char* id, ...)
{
    const char* format = vdl::utils::translate(id);
    va_list arguments;
    va_start(arguments, id);
    va_list again;
    va_copy(again, arguments);
    // The first pass only measures, and it uses up its argument list, so the second pass needs the
    // copy. The extra byte holds the terminator; an error or zero length gives an empty text.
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
