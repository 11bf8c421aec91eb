/*
 * Queries sysconf, uname and the ax platform layer for facts about the device, keeping nothing
 * between calls.
 */
#include "utils/Platform.h"

#include "platform/linux/bundle/BundleInfo.h"
#include "platform/linux/view/Window.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace vdl::utils {

uint64_t physicalMemory()
{
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell, which ends as 0 here; each factor is widened
    // before multiplying.
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

std::string preferredLanguage()
{
    std::vector<std::string> languages = ax::BundleInfo::getPreferredLanguages();
    return languages.empty() ? std::string("en") : languages.front();
}

bool isIPad()
{
    return false;
}

bool hasLargeSafeArea()
{
    const ax::Window* window = ax::Window::getKeyWindow();
    if (window == nullptr)
        return false;
    const ax::EdgeInsets insets = window->getSafeAreaInsets();
    return insets.left > 20.0 || insets.right > 20.0;
}

int32_t osMajorVersion()
{
    utsname name{};
    if (::uname(&name) != 0)
        return 0;
    // strtol stops at the first character that is not a digit, so a release of "6.8.0" gives 6.
    return static_cast<int32_t>(std::strtol(name.release, nullptr, 10));
}

} // namespace vdl::utils
