// What the game asks the operating system about the device. On Linux the answers come from the
// system (memory, locale, kernel version) and from the stand-in screen and window (safe area).
#pragma once

#include <cstdint>
#include <string>

namespace vdl::utils {

// The machine's physical memory in bytes.
uint64_t physicalMemory();
// The user's first preferred language as a tag such as "en-GB" ("en" when none is set).
std::string preferredLanguage();
// Whether the device is an iPad (never on Linux).
bool isIPad();
// Whether the key window's left or right safe-area inset exceeds 20 points (a landscape screen
// with a notch or rounded corners); false without a key window.
bool hasLargeSafeArea();
// The major part of the operating system's version; 0 when it is unavailable.
int32_t osMajorVersion();

} // namespace vdl::utils
