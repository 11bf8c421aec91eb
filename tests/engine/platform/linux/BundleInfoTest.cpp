/*
 * Checks how the locale variables turn into a list of preferred languages, and that the version
 * has three parts. Each locale case sets or unsets all four variables, so nothing from the
 * caller's environment or the previous case leaks in.
 */
#include "platform/linux/bundle/BundleInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
  const char* language;  // LANGUAGE, or null for unset
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  std::vector<std::string> expected;
};

// Null and "" differ: null removes the variable, while "" leaves it set but empty.
void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

TEST(BundleInfoTest, PreferredLanguagesFromTheLocaleEnvironment) {
  // LC_ALL wins over LC_MESSAGES, and that over LANG. Encoding and modifier are dropped, so
  // "pt_BR.UTF-8@latin" gives "pt-BR". LANGUAGE entries come before the locale's own, and
  // duplicates are merged.
  const std::vector<LocaleCase> cases = {
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de-DE"}},
      {nullptr, nullptr, nullptr, "pt_BR.UTF-8@latin", {"pt-BR"}},
      {nullptr, "fr_FR.UTF-8", nullptr, "de_DE.UTF-8", {"fr-FR"}},
      {nullptr, nullptr, "it_IT", "de_DE", {"it-IT"}},
      {"nl:de:en", nullptr, nullptr, "en_GB.UTF-8", {"nl", "de", "en", "en-GB"}},
      {"nl:de", nullptr, nullptr, "C", {"en"}},  // LANGUAGE counts only with a real locale
      {nullptr, nullptr, nullptr, "POSIX", {"en"}},
      {nullptr, "", nullptr, nullptr, {"en"}},
      {"en_US:en_US", nullptr, nullptr, "en_US.UTF-8", {"en-US"}},
  };
  for (const LocaleCase& c : cases) {
    setOrUnset("LANGUAGE", c.language);
    setOrUnset("LC_ALL", c.lcAll);
    setOrUnset("LC_MESSAGES", c.lcMessages);
    setOrUnset("LANG", c.lang);
    EXPECT_EQ(ax::BundleInfo::getPreferredLanguages(), c.expected) << (c.lang ? c.lang : "(no LANG)");
  }
}

TEST(BundleInfoTest, VersionIsTheBuildsVersion) {
  const std::string version = ax::BundleInfo::getShortVersionString();
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
}

}  // namespace
