/*
 * Checks the application object's lifetime as a singleton, the language it reads from the
 * environment, and its version and URL calls.
 */
#include "platform/Application.h"
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

class TestApp : public ax::Application {
public:
  bool applicationDidFinishLaunching() override { return false; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST(ApplicationTest, IsTheSingletonWhileItLives) {
  EXPECT_EQ(ax::Application::getInstance(), nullptr);
  {
    // The inner scope ends the object's life, so the instance can be checked before, during and
    // after it.
    TestApp app;
    EXPECT_EQ(ax::Application::getInstance(), &app);
    EXPECT_EQ(app.getTargetPlatform(), 6);
  }
  EXPECT_EQ(ax::Application::getInstance(), nullptr);
}

TEST(ApplicationTest, LanguageFromTheLocale) {
  struct Case {
    const char* lang;
    const char* code;
    ax::LanguageType type;
  };
  TestApp app;
  vdl::test::ScopedEnvironment environment;
  // These variables take precedence over LANG in the usual locale lookup, so one inherited from
  // the shell would hide the cases below.
  environment.unset("LANGUAGE");
  environment.unset("LC_ALL");
  environment.unset("LC_MESSAGES");
  environment.set("LANG", "");
  // The code is the first two letters, so "fil_PH" becomes "fi", and a code without a match counts
  // as English. The "C" locale gives "en".
  for (const Case& c : {Case{"pt_BR.UTF-8", "pt", ax::LanguageType::PORTUGUESE},
                        Case{"de_DE.UTF-8", "de", ax::LanguageType::GERMAN}, Case{"C", "en", ax::LanguageType::ENGLISH},
                        Case{"fil_PH.UTF-8", "fi", ax::LanguageType::ENGLISH}}) {
    ::setenv("LANG", c.lang, 1);
    EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << c.lang;
    EXPECT_EQ(app.getCurrentLanguage(), c.type) << c.lang;
  }
}

TEST(ApplicationTest, VersionAndUrls) {
  TestApp app;
  EXPECT_FALSE(app.getVersion().empty());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(app.openURL("https://example.com/news"));
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("https://example.com/news"), std::string::npos) << logged;
  // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(logged.rfind("Application", 0), 0u) << logged;
}

}  // namespace
