/*
 * Reports the program's version, fixed at build time, and the user's languages, read from the
 * environment at every call. Locale names are reduced to language codes, and a repeated code keeps
 * its first place.
 */
#include "platform/linux/bundle/BundleInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#ifndef AX_PROGRAM_VERSION
#define AX_PROGRAM_VERSION ""
#endif

namespace ax {

namespace {

// "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" and empty -> "".
std::string languageOfLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") {
    return {};
  }
  std::string code(locale);
  std::replace(code.begin(), code.end(), '_', '-');
  return code;
}

void addUnique(std::vector<std::string>& languages, std::string code) {
  if (!code.empty() && std::find(languages.begin(), languages.end(), code) == languages.end()) {
    languages.push_back(std::move(code));
  }
}

}  // namespace

std::string BundleInfo::getShortVersionString() { return AX_PROGRAM_VERSION; }

std::vector<std::string> BundleInfo::getPreferredLanguages() {
  std::vector<std::string> languages;
  // LANGUAGE lists several languages; it only counts when a locale is set at all.
  const char* primary = nullptr;
  // The first non-empty variable wins, even when it names no language: LC_ALL=C with LANG=de_DE
  // leaves primaryCode empty, so LANGUAGE is ignored and the result is "en".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      primary = value;
      break;
    }
  }
  const std::string primaryCode = primary != nullptr ? languageOfLocale(primary) : std::string();
  if (const char* list = std::getenv("LANGUAGE"); list != nullptr && !primaryCode.empty()) {
    std::string_view rest(list);
    // LANGUAGE=de:fr with LANG=en_US.UTF-8 gives de, fr, en-US. An empty entry, as in "de::fr",
    // becomes an empty code, which addUnique drops.
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      addUnique(languages, languageOfLocale(rest.substr(0, colon)));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  addUnique(languages, primaryCode);
  if (languages.empty()) {
    languages.emplace_back("en");
  }
  return languages;
}

}  // namespace ax
