#include "utils/VersionNumber.h"

#include "utils/Files.h"
#include "utils/Strings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vdl::utils {

namespace {
// The leading decimal integer of `text` (leading whitespace and a sign allowed), into `field`;
// `field` is left alone when there is none or it is out of range.
void readLeadingInt(const std::string& text, int& field)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return;
    field = static_cast<int>(value);
}
} // namespace

VersionNumber::VersionNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V'))
        text.remove_prefix(1);
    if (text.empty()) {
        m_major = 1;
        return;
    }
    std::vector<std::string> pieces = splitString(text, '.');
    int* fields[] = {&m_major, &m_minor, &m_patch};
    for (size_t i = 0; i < pieces.size() && i < 3; ++i)
        readLeadingInt(pieces[i], *fields[i]);
}

std::string VersionNumber::toString() const
{
    return std::to_string(m_major) + "." + std::to_string(m_minor) + "." + std::to_string(m_patch);
}

} // namespace vdl::utils
