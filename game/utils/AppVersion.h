// The application's own version, build number and commit text, for the start-up banner, the
// multiplayer service and the change log.
#pragma once

#include "utils/VersionNumber.h"

#include <cstdint>
#include <string>

namespace vdl::utils {

// The platform this build runs on, as the version texts name it.
constexpr const char* kPlatformName = "Linux";
// What the program is, for the about window: "Vandrel v1.2.3 for Linux" (the version as
// `getAppVersionString` gives it); empty when the version is.
std::string getProgramDescription();

// No build number: the smallest 32-bit value.
constexpr int32_t kNoBuildNumber = INT32_MIN;

// The bundle's short version string; 1.0.0 (with an error line) when the bundle has none.
VersionNumber getAppVersion();
// `getAppVersion` as text, followed by "+" and the build number when there is one.
std::string getAppVersionString();
// The build number from "data/build.txt" of the executable folder (read on first use and kept),
// or kNoBuildNumber.
int32_t getBuildNumber();
// The build number in a build text: the digits right after its last '+'; kNoBuildNumber if none.
int32_t parseBuildNumber(const std::string& text);
// The commit the program was built from (abbreviated hexadecimal), empty when the build did not
// come from a git checkout; shown in the start-up banner.
std::string getCommitText();

} // namespace vdl::utils
