/*
 * Checks the free functions of ax::utils against tables of inputs and expected results, with the
 * weight on odd input: null and empty text, overlong digits, negative numbers and values past 32
 * bits. The tests share no state, so their order does not matter. The last one works differently:
 * it kills a child process and then reads the file the child left behind.
 */
#include "base/Utils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace utils = ax::utils;
using ax::LanguageType;

TEST(UtilsTest, AtofKeepsSevenDecimals)
{
    struct Case {
        const char* text;
        double value;
    };
    // Surplus decimals are cut off, not rounded: 3.14159265 gives 3.1415926, where rounding would
    // give 3.1415927.
    const Case cases[] = {
        {"3.14159265", 3.1415926}, {"1e3", 1000.0},     {"12.5px", 12.5}, {nullptr, 0.0},
        {"  -2.25", -2.25},         {"abc", 0.0},        {"7", 7.0},      {"1.123456789", 1.1234567},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::atof(c.text), c.value) << (c.text ? c.text : "(null)");

    // A point at the 249th character or later is not cut after seven digits; the 255-character
    // working buffer is what ends the text there.
    std::string late(248, '0');
    // After 248 zeros and the point, 255 characters leave room for six digits, hence 0.123456. One
    // zero fewer leaves room for exactly seven.
    late += ".123456789";
    EXPECT_EQ(utils::atof(late.c_str()), 0.123456);
    std::string early(247, '0');
    early += ".123456789";
    EXPECT_EQ(utils::atof(early.c_str()), 0.1234567);
    // Longer than the working buffer: cut at 255 characters, no overrun.
    const std::string huge(10000, '9');
    EXPECT_GT(utils::atof(huge.c_str()), 1e254);
}

TEST(UtilsTest, NextPowerOfTwo)
{
    // Powers of two map to themselves, and 0 and -5 both give 0. Just past 1 << 30 the result is
    // bit 31 alone, which reads as a negative int.
    const std::pair<int, int> cases[] = {{0, 0},       {1, 1},       {2, 2},         {3, 4},          {64, 64},
                                         {65, 128},    {1024, 1024}, {1025, 2048},   {-5, 0},         {1 << 30, 1 << 30},
                                         {(1 << 30) + 1, static_cast<int>(0x80000000u)}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(utils::nextPOT(in), out) << in;
}

TEST(UtilsTest, LanguageCodes)
{
    // A region or script suffix does not matter, as "zh-Hant" and "pt-BR" show. Norwegian is found
    // under "nb", while "no" falls back to English like the one-letter, empty and null codes.
    const std::pair<const char*, LanguageType> cases[] = {
        {"zh-Hant", LanguageType::CHINESE}, {"no", LanguageType::ENGLISH},    {"pt-BR", LanguageType::PORTUGUESE},
        {"en", LanguageType::ENGLISH},      {"ja", LanguageType::JAPANESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},      {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},        {"ru", LanguageType::RUSSIAN},    {"hu", LanguageType::HUNGARIAN},
        {"ko", LanguageType::KOREAN},       {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN},
        {"pl", LanguageType::POLISH},       {"tr", LanguageType::TURKISH},    {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN},     {"bg", LanguageType::BULGARIAN},  {"be", LanguageType::BELARUSIAN},
        {"z", LanguageType::ENGLISH},       {"", LanguageType::ENGLISH},      {nullptr, LanguageType::ENGLISH},
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(utils::getLanguageTypeByISO2(code), language) << (code ? code : "(null)");
    EXPECT_EQ(static_cast<int>(LanguageType::JAPANESE), 9);
    EXPECT_EQ(static_cast<int>(LanguageType::BELARUSIAN), 19);
}

TEST(UtilsTest, IntegerLists)
{
    struct Case {
        std::string_view text;
        std::vector<int> values;
    };
    // Parsing stops at the first character that fits no number and keeps what came before, so
    // "1,2" gives {1}. 99999999999 keeps its low 32 bits, 1215752191.
    const Case cases[] = {
        {"", {}},
        {" 4  5\t6", {4, 5, 6}},
        {"1 2 3", {1, 2, 3}},
        {"1,2", {1}},
        {"x1", {}},
        {"-3 +4", {-3, 4}},
        {"99999999999", {static_cast<int>(99999999999LL & 0xFFFFFFFF)}},
        {"99999999999999999999", {-1}}, // clamped to LONG_MAX, then cut to 32 bits
        {std::string_view("12 34", 4), {12, 3}}, // a view ends where it says, not at the zero byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::parseIntegerList(c.text), c.values) << c.text;
}

TEST(UtilsTest, TimeInMillisecondsIsWallClock)
{
    const std::int64_t now = utils::getTimeInMilliseconds();
    // The bound is a moment in 2020, counted in milliseconds since 1970; a clock counting from
    // boot would fall short of it.
    EXPECT_GT(now, 1600000000000LL);
    EXPECT_LE(now, utils::getTimeInMilliseconds());
}

TEST(UtilsDeathTest, KillFlushesBufferedOutputFirst)
{
    const auto path = std::filesystem::temp_directory_path() / ("vandrel-kill-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    // The child leaves 11 bytes in a fully buffered stream and does not close it. SIGKILL lets no
    // exit handler run, so the line reaches the file only if killCurrentProcess flushes first.
    EXPECT_EXIT(
        {
            std::FILE* file = std::fopen(path.c_str(), "w");
            std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
            std::fputs("last words\n", file);
            utils::killCurrentProcess();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "last words");
    std::filesystem::remove(path);
}
