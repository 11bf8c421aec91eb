// The information panels' catalogue look-ups as strings.
#pragma once

#include <string>

namespace gameui {

// The catalogue's translation of `text` (or `text` itself).
std::string translated(const char* text);

} // namespace gameui
