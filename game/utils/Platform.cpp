#include "utils/Platform.h"

#include "utils/Strings.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace vdl::utils {

uint64_t physicalMemory()
{
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

std::string languageTagFromLocale(const std::string& locale)
{
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX")
        return {};
    return replaceAll(tag, "_", "-");
}

std::string preferredLanguage()
{
    // LANGUAGE is a priority list ("de_DE:en_US"); the others hold one locale.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr)
            continue;
        for (const std::string& entry : splitString(value, ':')) {
            std::string tag = languageTagFromLocale(entry);
            if (!tag.empty())
                return tag;
        }
    }
    return "en";
}

bool isIPad()
{
    return false;
}

bool hasLargeSafeArea()
{
    return false;
}

int32_t osMajorVersion()
{
    utsname name{};
    if (::uname(&name) != 0)
        return 0;
    return static_cast<int32_t>(std::strtol(name.release, nullptr, 10));
}

} // namespace vdl::utils
