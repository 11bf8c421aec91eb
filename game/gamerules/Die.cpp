#include "gamerules/Die.h"

#include "utils/Log.h"

#include <cctype>
#include <cstdlib>

namespace gamerules {

bool Die::setStateFromText(const std::string& text)
{
    // Checked here before the generator reads it: a 0 would stop the generator for good and a value
    // past the modulus is no state it can reach.
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    char* end = nullptr;
    const unsigned long long value = std::isdigit(static_cast<unsigned char>(*begin)) ? std::strtoull(begin, &end, 10) : 0;
    if (value < 1 || value > kMaxState) {
        logger_log(LOGGER_WARNING, "Die: ignoring dice state '%s', not a number from 1 to %u", text.c_str(), kMaxState);
        return false;
    }
    vdl::utils::setRandomStateFromText(m_generator, text);
    return true;
}

} // namespace gamerules
