// What the game asks the operating system about the device. On Linux the answers come from the
// system (memory, locale, kernel version) and from what a desktop window has (no notch).
#pragma once

#include <cstdint>
#include <string>

namespace vdl::utils {

// The machine's physical memory in bytes.
uint64_t physicalMemory();
// The first preferred language as a tag such as "en-GB" (from LANGUAGE, LC_ALL, LC_MESSAGES or
// LANG; "en" when none names a language).
std::string preferredLanguage();
// Whether the device is an iPad (never on Linux).
bool isIPad();
// Whether the window's left or right safe-area inset exceeds 20 points (a desktop window has none).
bool hasLargeSafeArea();
// The major part of the operating system's version; 0 when it is unavailable.
int32_t osMajorVersion();

// The language tag of one locale text ("de_DE.UTF-8" -> "de-DE"); empty for "C", "POSIX" or "".
std::string languageTagFromLocale(const std::string& locale);

} // namespace vdl::utils
