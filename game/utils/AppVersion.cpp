/*
 * Builds the texts that name the running build: the version comes from the bundle, the build
 * number from a text file in the executable's folder, and the description joins them with the
 * platform name. The number is read once per process, so a file changed later goes unnoticed.
 */
#include "utils/AppVersion.h"

#include "platform/linux/bundle/BundleInfo.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <climits>

namespace vdl::utils {

VersionNumber getAppVersion()
{
    std::string text = ax::BundleInfo::getShortVersionString();
    if (text.empty())
        logger_log(LOGGER_ERROR, "Required bundle property missing!");
    return VersionNumber(text);
}

std::string getAppVersionString()
{
    std::string text = getAppVersion().toString();
    int32_t build = getBuildNumber();
    if (build != kNoBuildNumber)
        text += "+" + std::to_string(build);
    return text;
}

int32_t parseBuildNumber(const std::string& text)
{
    size_t plus = text.rfind('+');
    if (plus == std::string::npos || plus + 1 >= text.size())
        return kNoBuildNumber;
    size_t end = plus + 1;
    // The scan stops at the first character that is not a digit, so a line end after the number
    // does no harm: "1.4+207\n" gives 207.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == plus + 1)
        return kNoBuildNumber;
    long long value = 0;
    // Leaving the loop once the value passes INT32_MAX keeps the long long from overflowing on a
    // very long run of digits.
    for (size_t i = plus + 1; i < end && value <= INT32_MAX; ++i)
        value = value * 10 + (text[i] - '0');
    // A run too long for 32 bits is not a build number.
    return value <= INT32_MAX ? static_cast<int32_t>(value) : kNoBuildNumber;
}

int32_t getBuildNumber()
{
    static const int32_t build = [] {
        std::string path = getExecutableDirectory() + "data/build.txt";
        return fileExists(path) ? parseBuildNumber(readTextFile(path)) : kNoBuildNumber;
    }();
    return build;
}

// Defined in the file the build writes (BuildCommit.cpp).
const char* buildCommit();

std::string getCommitText()
{
    return buildCommit();
}

std::string getProgramDescription()
{
    const std::string version = getAppVersionString();
    return version.empty() ? std::string() : std::string("Vandrel v") + version + " for " + kPlatformName;
}

} // namespace vdl::utils
