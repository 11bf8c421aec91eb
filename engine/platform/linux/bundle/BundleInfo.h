// What the application bundle and the user's settings say about the program on Linux: its
// short version string (a build constant) and the user's preferred languages (from the
// locale environment).
#pragma once

#include <string>
#include <vector>

namespace ax {

class BundleInfo {
public:
  // The program's short version ("0.1.0"); empty when the build set none.
  static std::string getShortVersionString();
  // The user's languages, most preferred first, as language or language-region codes ("de",
  // "pt-BR"), from LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that order; "C" and "POSIX"
  // name no language. Never empty: "en" when the environment names none.
  static std::vector<std::string> getPreferredLanguages();
};

}  // namespace ax
