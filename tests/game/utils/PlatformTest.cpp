/*
 * Checks what the desktop build answers about its surroundings: the language from environment
 * variables, memory and system version, and the safe area from the screen's insets. The screen and
 * main window are shared by the whole process, so the order of steps matters in the last test.
 */
#include "utils/Platform.h"

#include "platform/linux/view/Screen.h"
#include "platform/linux/view/Window.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace vdl::utils;

TEST(PlatformTest, PreferredLanguageTakesTheFirstOfTheList)
{
    vdl::test::ScopedEnvironment environment;
    // Emptied because these normally outrank LANG and could otherwise let the machine's own locale
    // decide.
    environment.set("LC_ALL", "");
    environment.set("LC_MESSAGES", "");
    environment.set("LANG", "en_US.UTF-8");
    environment.set("LANGUAGE", "de_DE:en_US");
    EXPECT_EQ(preferredLanguage(), "de-DE");
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(preferredLanguage(), "pt-BR");
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(preferredLanguage(), "en");
}

TEST(PlatformTest, DesktopAnswers)
{
    // The machine is unknown, so only lower bounds can be checked.
    EXPECT_GT(physicalMemory(), 64u * 1024 * 1024);
    EXPECT_FALSE(isIPad());
    EXPECT_GT(osMajorVersion(), 0);
}

TEST(PlatformTest, LargeSafeAreaMeansASideInsetOverTwentyPoints)
{
    EXPECT_FALSE(hasLargeSafeArea()); // no key window yet
    struct Case {
        const char* name;
        ax::EdgeInsets insets;
        bool large;
    };
    const Case cases[] = {
        {"none", {0, 0, 0, 0}, false},
        {"exactly 20 on both sides", {0, 20, 0, 20}, false},
        {"44 on the left", {0, 44, 0, 0}, true},
        {"44 on the right", {0, 0, 0, 44}, true},
        {"top and bottom do not count", {47, 0, 34, 0}, false},
    };
    ax::Window::getMain().makeKeyAndVisible();
    for (const Case& c : cases) {
        ASSERT_TRUE(ax::Screen::getMain().configure({2436, 1125, 3.0, c.insets}));
        EXPECT_EQ(hasLargeSafeArea(), c.large) << c.name;
    }
    // Puts the shared screen back to its defaults, so the last case's insets don't reach other
    // tests.
    ax::Screen::getMain().configure(ax::Screen::Options{});
}

} // namespace
