// Texts the screens build from the message catalogue: printf-style messages and the computer
// players' level names.
#pragma once

#include <cstdint>
#include <string>

namespace wincontrollers {

// The translation of `id` used as a printf-style format with the arguments (the catalogue holds only
// translations that take the arguments of their text).
std::string formatMessage(const char* id, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The translated name of a computer player's level: 0 "Casual", 1 "Standard", 2 "Hard"; any
// other level an empty text.
std::string difficultyDisplayName(int32_t level);

} // namespace wincontrollers
