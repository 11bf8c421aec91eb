#include "base/Utils.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace ax::utils {

double atof(const char* text)
{
    if (!text)
        return 0.0;
    char buffer[256];
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    buffer[sizeof(buffer) - 1] = '\0';
    // Keep at most seven digits after the point, so that readings do not depend on digits the
    // float the caller stores cannot hold anyway.
    if (char* point = std::strchr(buffer, '.'); point && point - buffer < 248)
        point[8] = '\0';
    return std::atof(buffer);
}

int nextPOT(int x)
{
    std::int32_t v = x - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    // Computed unsigned: for x above 2^30 the sum is 2^31, which does not fit a signed int.
    return static_cast<int>(static_cast<std::uint32_t>(v) + 1u);
}

std::int64_t getTimeInMilliseconds()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

LanguageType getLanguageTypeByISO2(const char* code)
{
    struct Entry {
        const char* code;
        LanguageType language;
    };
    static constexpr Entry kLanguages[] = {
        {"zh", LanguageType::CHINESE},    {"ja", LanguageType::JAPANESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},    {"hu", LanguageType::HUNGARIAN},
        {"pt", LanguageType::PORTUGUESE}, {"ko", LanguageType::KOREAN},     {"ar", LanguageType::ARABIC},
        {"nb", LanguageType::NORWEGIAN},  {"pl", LanguageType::POLISH},     {"tr", LanguageType::TURKISH},
        {"uk", LanguageType::UKRAINIAN},  {"ro", LanguageType::ROMANIAN},   {"bg", LanguageType::BULGARIAN},
        {"be", LanguageType::BELARUSIAN},
    };
    // A null or one-character code cannot match; reading two characters of it would overrun.
    if (!code || code[0] == '\0' || code[1] == '\0')
        return LanguageType::ENGLISH;
    for (const Entry& entry : kLanguages)
        if (code[0] == entry.code[0] && code[1] == entry.code[1])
            return entry.language;
    return LanguageType::ENGLISH;
}

std::vector<int> parseIntegerList(std::string_view text)
{
    std::vector<int> result;
    if (text.empty())
        return result;
    // strtol needs a terminated text; the view may not be.
    const std::string copy(text);
    const char* cursor = copy.c_str();
    for (;;) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor)
            break;
        if (errno == ERANGE)
            errno = 0;
        result.push_back(static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long>(value))));
        cursor = end;
    }
    return result;
}

void killCurrentProcess()
{
    // SIGKILL skips every exit handler: push out what the logs have buffered first.
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    ::kill(::getpid(), SIGKILL);
    // SIGKILL cannot be caught; this only satisfies [[noreturn]].
    std::_Exit(EXIT_FAILURE);
}

} // namespace ax::utils
