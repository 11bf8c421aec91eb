// Small text helpers of the information panels: catalogue look-ups as strings and case changes.
#pragma once

#include <string>
#include <string_view>

namespace gameui {

// The catalogue's translation of `text` (or `text` itself).
std::string translated(const char* text);
// Every ASCII letter in upper (or lower) case.
std::string upperCased(std::string_view text);
std::string lowerCased(std::string_view text);

} // namespace gameui
