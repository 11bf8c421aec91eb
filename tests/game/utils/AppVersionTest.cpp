/*
 * Checks how a build number is cut from a version text and how the program's own version text is
 * joined from the bundle's short version and that number. The second test works out its
 * expectations from what the running binary reports, so it holds with or without a build number.
 */
#include "utils/AppVersion.h"

#include "platform/linux/bundle/BundleInfo.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace vdl::utils;

TEST(AppVersionTest, BuildNumberFollowsTheLastPlus)
{
    EXPECT_EQ(parseBuildNumber("1.4.0+217"), 217);
    EXPECT_EQ(parseBuildNumber("1.4.0+217\n"), 217);
    EXPECT_EQ(parseBuildNumber("1.4.0+"), kNoBuildNumber);
    EXPECT_EQ(parseBuildNumber("1.4.0"), kNoBuildNumber);
    EXPECT_EQ(parseBuildNumber("a+b+38"), 38);
    EXPECT_EQ(parseBuildNumber("1+x"), kNoBuildNumber);
    // 99999999999 does not fit the int32_t a build number is kept in, so it counts as none instead
    // of wrapping.
    EXPECT_EQ(parseBuildNumber("1+99999999999"), kNoBuildNumber);
}

TEST(AppVersionTest, VersionTextCarriesTheBuildWhenThereIsOne)
{
    vdl::test::LogCapture capture;
    std::string bundle = ax::BundleInfo::getShortVersionString();
    VersionNumber version = getAppVersion();
    // An empty bundle version stands for 1.0.0.
    EXPECT_EQ(version, bundle.empty() ? VersionNumber(1, 0, 0) : VersionNumber(bundle));
    std::string text = getAppVersionString();
    int32_t build = getBuildNumber();
    EXPECT_EQ(text, build == kNoBuildNumber ? version.toString() : version.toString() + "+" + std::to_string(build));
    // The build's commit in hexadecimal, or nothing at all outside a git checkout.
    const std::string commit = getCommitText();
    EXPECT_TRUE(commit.empty() || (commit.size() >= 7 && commit.find_first_not_of("0123456789abcdef") == std::string::npos))
        << "'" << commit << "'";
}

} // namespace
