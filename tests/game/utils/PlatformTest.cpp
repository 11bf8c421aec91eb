#include "utils/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace vdl::utils;

TEST(PlatformTest, LanguageTagsFromLocales)
{
    EXPECT_EQ(languageTagFromLocale("de_DE.UTF-8"), "de-DE");
    EXPECT_EQ(languageTagFromLocale("en_GB@euro"), "en-GB");
    EXPECT_EQ(languageTagFromLocale("fr"), "fr");
    EXPECT_EQ(languageTagFromLocale("C"), "");
    EXPECT_EQ(languageTagFromLocale("POSIX"), "");
    EXPECT_EQ(languageTagFromLocale("C.UTF-8"), "");
}

TEST(PlatformTest, PreferredLanguageTakesTheFirstOfTheList)
{
    ::setenv("LANGUAGE", "de_DE:en_US", 1);
    EXPECT_EQ(preferredLanguage(), "de-DE");
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LC_MESSAGES", "", 1);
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
