/*
 * Compares whole formatted blocks, so padding and line ends count as much as the words.
 */
#include "utils/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace vdl::utils;

TEST(TextLayoutTest, TableWithHeadingAndMultiLineCell)
{
    std::vector<TableRow> rows{{"Losses"}, {"Infantry", "12\n3"}, {"Guns", "4"}};
    // "Infantry" sets the first column to 8, and with the space between columns the second line of
    // the cell starts after 9 blanks.
    EXPECT_EQ(formatTable(rows, {}), "Losses\n"
                                     "Infantry 12\n"
                                     "         3\n"
                                     "Guns     4\n");
}

TEST(TextLayoutTest, TableRightAlignsChosenColumns)
{
    std::vector<TableRow> rows{{"a", "1", "x"}, {"bbb", "100", "yy"}, {"c", "", "z", "extra"}};
    // The last cell of a row doesn't widen its column: "yy" ends its row, so "z" is followed by a
    // single space. Columns beyond the given flags align left.
    EXPECT_EQ(formatTable(rows, {false, true}), "a     1 x\n"
                                                "bbb 100 yy\n"
                                                "c       z extra\n");
}

TEST(TextLayoutTest, ColumnsFillTopToBottom)
{
    std::vector<std::string> items{"aaa1", "aaa2", "aaa3", "aaa4", "aaa5"};
    // Four columns of width 5; the first column holds two items.
    EXPECT_EQ(formatColumns(items, 20), "aaa1 aaa3 aaa4 aaa5\naaa2");
    EXPECT_EQ(formatColumns({"ab", "cd", "ef", "gh"}, 6), "ab ef\ncd gh ");
    EXPECT_EQ(formatColumns({"toolongforthewidth"}, 5), "toolongforthewidth");
}

TEST(TextLayoutTest, NameValueListAlignsNames)
{
    std::string speed = "2";
    std::string resolution = "1280x800";
    // Names are padded on the left to the longest, so "res" gets 7 blanks to match the 10
    // characters of "game-speed".
    EXPECT_EQ(formatNameValueList({{"game-speed", speed}, {"res", resolution}}), "game-speed: 2\n"
                                                                                "       res: 1280x800\n");
}

} // namespace
