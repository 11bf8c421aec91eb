/*
 * Checks the parsers that turn text in braces into points, sizes and rectangles, mostly through
 * tables of text and expected value. Malformed text is expected to give an all-zero value, so the
 * result alone can't tell a caller whether the text was bad or really held zeros.
 */
#include "base/GeometryFromString.h"

#include <gtest/gtest.h>

using ax::Rect;
using ax::Size;
using ax::Vec2;

TEST(GeometryFromStringTest, Points)
{
    // Blanks around a number and letters after it are tolerated ("3px" reads as 3), but a missing
    // part, a third part or a doubled opening brace zeroes both coordinates.
    const std::pair<const char*, Vec2> cases[] = {
        {"{1,2}", {1, 2}},    {"{ 1.5 , -2 }", {1.5f, -2}}, {"{1,2,3}", {0, 0}}, {"{1,}", {0, 0}},
        {"{,2}", {0, 0}},     {"", {0, 0}},                 {"1,2", {0, 0}},     {"}1,2{", {0, 0}},
        {"{}", {0, 0}},       {"{{1,2}", {0, 0}},           {"{a,b}", {0, 0}},   {"{3px,4}", {3, 4}},
    };
    for (const auto& [text, point] : cases)
        EXPECT_EQ(ax::PointFromString(text), point) << text;
}

TEST(GeometryFromStringTest, Sizes)
{
    EXPECT_EQ(ax::SizeFromString("x{5,6}y"), Size(5, 6));
    EXPECT_EQ(ax::SizeFromString("{5}"), Size(0, 0));
    EXPECT_EQ(ax::SizeFromString("{"), Size(0, 0));
}

TEST(GeometryFromStringTest, Rectangles)
{
    const std::pair<const char*, Rect> cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {"{ {1, 2} , {3, 4} }", {1, 2, 3, 4}},
        {"{{1,2}{3,4}}", {0, 0, 0, 0}},
        {"{{1,2},{3,4}", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"}}}{", {0, 0, 0, 0}},
        {"{}}}", {0, 0, 0, 0}},
        {"{{1,2},{3}}", {0, 0, 0, 0}},
        {"{{-0.5,2.25},{10,20}} trailing", {-0.5f, 2.25f, 10, 20}},
    };
    for (const auto& [text, rect] : cases)
        EXPECT_EQ(ax::RectFromString(text), rect) << text;
}

TEST(GeometryFromStringTest, SplitWithFormClearsOnFailure)
{
    // The stale entry shows that the output is replaced, not appended to: two parts are left after
    // success and none after failure.
    std::vector<std::string> parts{"stale"};
    EXPECT_TRUE(ax::splitWithForm("{a,b}", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(ax::splitWithForm("{a,b,c}", parts));
    EXPECT_TRUE(parts.empty());
}
