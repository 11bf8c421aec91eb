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
    EXPECT_EQ(map.codeForName("none"), 0);
    EXPECT_EQ(map.codeForName("Space"), 0);
    EXPECT_EQ(map.codeForName("space"), 59);
    EXPECT_EQ(map.codeForName("ctrl + y"), 4244);
    EXPECT_EQ(map.codeForName("ctrl + cmd + a"), 12412);
    EXPECT_EQ(map.codeForName("cmd + ctrl + a"), 0);
    EXPECT_EQ(map.codeForName("ctrl + nothing"), 0);
    EXPECT_EQ(menuui::findMappedInt(map, "f1"), 47);
}

} // namespace
