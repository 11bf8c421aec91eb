/*
 * Checks the mapping between key codes and their names in both directions. A shortcut's code is
 * the key's code plus the modifier bits, and its text is the prefixes, ctrl before cmd, followed
 * by the key's name. Text that cannot be read gives 0, the same code as "none", so a caller cannot
 * tell the two apart.
 */
#include "menuui/KeyMap.h"

#include <gtest/gtest.h>

namespace {

using menuui::KeyMap;
using menuui::keyNameForCode;

TEST(KeyMapTest, NamesOfCodes)
{
    EXPECT_EQ(keyNameForCode(0), "none");
    EXPECT_EQ(keyNameForCode(2), "scroll locak");
    EXPECT_EQ(keyNameForCode(47), "f1");
    EXPECT_EQ(keyNameForCode(58), "f12");
    EXPECT_EQ(keyNameForCode(59), "space");
    EXPECT_EQ(keyNameForCode(61), "\"");
    EXPECT_EQ(keyNameForCode(76), "0");
    EXPECT_EQ(keyNameForCode(93), "A");
    EXPECT_EQ(keyNameForCode(120), "\\");
    EXPECT_EQ(keyNameForCode(124), "a");
    EXPECT_EQ(keyNameForCode(154), "\xE2\x82\xAC");
    EXPECT_EQ(keyNameForCode(165), "play");
    EXPECT_EQ(keyNameForCode(166), "");
    EXPECT_EQ(keyNameForCode(-1), "");
}

// Where two codes share a name, the name leads to the main key and nameForCode returns null for
// the duplicate, which is why results are tested before they are dereferenced.
TEST(KeyMapTest, DuplicateNamesKeepTheMainKeys)
{
    KeyMap map;
    EXPECT_EQ(map.codeForName("+"), 71);
    EXPECT_EQ(map.codeForName("-"), 73);
    EXPECT_EQ(map.codeForName("*"), 70);
    EXPECT_EQ(map.codeForName("/"), 75);
    EXPECT_EQ(map.nameForCode(31), nullptr);
    ASSERT_NE(map.nameForCode(71), nullptr);
    EXPECT_EQ(*map.nameForCode(71), "+");
    ASSERT_NE(map.nameForCode(124), nullptr);
    EXPECT_EQ(*map.nameForCode(124), "a");
}

TEST(KeyMapTest, ShortcutTexts)
{
    KeyMap map;
    struct Case {
        const char* text;
        int32_t code;
    };
    // With ctrl as 4096 and cmd as 8192, "ctrl + cmd + a" is 4096 + 8192 + 124 = 12412. A known
    // prefix before an unknown or empty name still gives 0, without the bits.
    const Case cases[] = {
        {"none", 0},
        {"Space", 0}, // names are case-sensitive
        {"space", 59},
        {"+", 71},
        {"-", 73},
        {"ctrl + y", 4244},
        {"ctrl + cmd + a", 12412},
        {"cmd + ctrl + a", 0}, // prefixes only in the order the texts are written
        {"ctrl + nothing", 0},
        {"ctrl + ", 0},
        {"cmd + f1", 8239},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.codeForName(c.text), c.code) << c.text;
    EXPECT_EQ(menuui::findMappedInt(map, "f1"), 47);
}

TEST(KeyMapTest, ShortcutTextsOfCodesReadBack)
{
    KeyMap map;
    EXPECT_EQ(map.shortcutText(47), "f1");
    EXPECT_EQ(map.shortcutText(148 + KeyMap::kControlBit), "ctrl + y");
    EXPECT_EQ(map.shortcutText(124 + KeyMap::kControlBit + KeyMap::kCommandBit), "ctrl + cmd + a");
    EXPECT_EQ(map.shortcutText(0), "none");
    // The keypad's duplicates have no name of their own.
    EXPECT_EQ(map.shortcutText(31), "");
    EXPECT_EQ(map.shortcutText(31 + KeyMap::kControlBit), "ctrl + ");
    for (int32_t code = 1; code < 166; ++code) {
        // These codes cannot make the round trip: with ctrl, 31 gives "ctrl + ", which reads back
        // as 0.
        if (code >= 31 && code <= 34)
            continue;
        for (int32_t bits : {0, KeyMap::kControlBit, KeyMap::kCommandBit, KeyMap::kControlBit | KeyMap::kCommandBit})
            EXPECT_EQ(map.codeForName(map.shortcutText(code + bits)), code + bits) << code << " " << bits;
    }
}

} // namespace
