#include "utils/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace vdl::utils;

TEST(PlatformTest, PreferredLanguageTakesTheFirstOfTheList)
{
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LANGUAGE", "de_DE:en_US", 1);
    EXPECT_EQ(preferredLanguage(), "de-DE");
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(preferredLanguage(), "pt-BR");
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(preferredLanguage(), "en");
}

TEST(PlatformTest, DesktopAnswers)
{
    EXPECT_GT(physicalMemory(), 64u * 1024 * 1024);
    EXPECT_FALSE(isIPad());
    EXPECT_FALSE(hasLargeSafeArea());
    EXPECT_GT(osMajorVersion(), 0);
}

} // namespace
