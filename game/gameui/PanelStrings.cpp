/*
 * Wraps catalogue look-ups and per-byte case changes so callers get new strings and their input
 * stays unchanged.
 */
#include "gameui/PanelStrings.h"

#include "utils/MessageCatalogue.h"

#include <algorithm>
#include <cctype>

namespace gameui {

std::string translated(const char* text)
{
    return vdl::utils::translate(text);
}

std::string upperCased(std::string_view text)
{
    std::string out(text);
    // The unsigned char matters: std::toupper is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string lowerCased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace gameui
