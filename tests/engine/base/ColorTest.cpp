/*
 * Checks the conversions between byte colours, float colours and hue-saturation-value colours, and
 * the comparisons that mix bytes with floats. Fixed tables pin exact results at edges such as pure
 * hues, grey, black, out-of-range channels and NaN, so those cases compare with plain equality.
 * The round trip through HSV collects rounding error and is the one place that allows a tolerance.
 * The tests share no state and can run in any order.
 */
#include "base/Color3B.h"
#include "base/Color4B.h"
#include "base/Color4F.h"
#include "base/HSV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ax::Color3B;
using ax::Color4B;
using ax::Color4F;
using ax::HSV;

// Truncation, not rounding: 0.5 * 255 = 127.5 gives 127 and 0.999 * 255 = 254.745 gives 254, where
// rounding would give 128 and 255.
TEST(ColorTest, FloatToByteTruncatesAndClamps)
{
    struct Case {
        float value;
        int byte;
    };
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {0.999f, 254},
        // Out of range clamps: an over-bright channel stays bright, a negative one black.
        {1.5f, 255}, {-0.5f, 0}, {1000.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color4F::channelToByte(c.value), c.byte) << c.value;
    EXPECT_EQ(Color4B(Color4F(1, 0.5f, 0, 1)), Color4B(255, 127, 0, 255));
    EXPECT_EQ(Color3B(Color4F(1, 0.5f, 0, 0)), Color3B(255, 127, 0));
}

TEST(ColorTest, ConstructorsAndByteToFloat)
{
    EXPECT_EQ(Color3B(), Color3B(0, 0, 0));
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(Color4F(), Color4F(0, 0, 0, 0));
    EXPECT_EQ(Color4B(Color3B(1, 2, 3), 4), Color4B(1, 2, 3, 4));
    EXPECT_EQ(Color4F(Color4B(255, 0, 51, 255)), Color4F(1, 0, 0.2f, 1));
    EXPECT_EQ(Color4F(Color3B(255, 0, 0), 0.5f), Color4F(1, 0, 0, 0.5f));
}

TEST(ColorTest, MixedComparisons)
{
    EXPECT_FALSE(Color4B(255, 0, 0, 255) != Color4F(1, 0, 0, 1));
    // The operand order matters: here 127 becomes 127/255, about 0.498, which differs from 0.5,
    // while with the byte colour on the left 0.5 becomes 127 and the two match.
    EXPECT_TRUE(Color4F(0.5f, 0, 0, 1) != Color4B(127, 0, 0, 255));
    EXPECT_FALSE(Color4B(127, 0, 0, 255) != Color4F(0.5f, 0, 0, 1)) << "int(0.5·255) is 127";
    // No wrapping in the comparison: 1.5 is not 126 nor 255.
    EXPECT_TRUE(Color4B(126, 0, 0, 255) != Color4F(1.5f, 0, 0, 1));
    // 1.5 * 255 truncates to 382, which would wrap to 126 in a byte and clamp to 255; the
    // comparison must do neither.
    EXPECT_TRUE(Color4B(255, 0, 0, 255) != Color4F(1.5f, 0, 0, 1));
    EXPECT_TRUE(Color4B(0, 0, 0, 255) != Color4F(1e30f, 0, 0, 1));
    EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));
}

TEST(ColorTest, RgbToHsv)
{
    struct Case {
        Color4F rgb;
        HSV hsv;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 1, 1, 1}},
        {{0, 0, 1, 1}, {240, 1, 1, 1}},
        {{0, 1, 0, 1}, {120, 1, 1, 1}},
        {{0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}},
        {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {{1, 0, 0.5f, 1}, {330, 1, 1, 1}}, // red branch, fmod(−0.5, 6) = −0.5
        {{1, 1, 0, 0.25f}, {60, 1, 1, 0.25f}},
    };
    // For {1, 0, 0.5} red is the largest channel, so the hue is 60 * (0 - 0.5) / 1 = -30, moved up
    // by 360 to 330.
    for (const Case& c : cases) {
        const HSV h(c.rgb);
        EXPECT_EQ(h.h, c.hsv.h) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(h.s, c.hsv.s);
        EXPECT_EQ(h.v, c.hsv.v);
        EXPECT_EQ(h.a, c.hsv.a);
    }
}

TEST(ColorTest, HsvToRgb)
{
    struct Case {
        HSV hsv;
        Color4F rgb;
    };
    const Case cases[] = {
        {{0, 1, 1, 1}, {1, 0, 0, 1}},
        {{360, 1, 1, 1}, {1, 0, 0, 1}},
        {{-0.0f, 1, 1, 1}, {1, 0, 0, 1}},
        {{120, 1, 1, 0.25f}, {0, 1, 0, 0.25f}},
        {{240, 1, 1, 1}, {0, 0, 1, 1}},
        {{60, 1, 1, 1}, {1, 1, 0, 1}},
        {{300, 1, 1, 1}, {1, 0, 1, 1}},
        {{720, 1, 1, 1}, {1, 0, 0, 1}},
        {{0, 0, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hsv.toColor4F(), c.rgb) << c.hsv.h;

    // A negative hue counts by its absolute value.
    EXPECT_EQ(HSV(-30, 1, 1, 1).toColor4F(), HSV(30, 1, 1, 1).toColor4F());
    // A NaN hue picks no sector, so just the grey part remains: value 1 minus chroma 1 * 0.5
    // leaves 0.5 in each channel.
    const Color4F nan = HSV(std::numeric_limits<float>::quiet_NaN(), 0.5f, 1, 1).toColor4F();
    EXPECT_EQ(nan, Color4F(0.5f, 0.5f, 0.5f, 1));
}

TEST(ColorTest, HsvRoundTripAndPacking)
{
    for (int r = 0; r <= 255; r += 17)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 85) {
                const Color4F c(r / 255.0f, g / 255.0f, b / 255.0f, 1);
                const Color4F back = HSV(c).toColor4F();
                EXPECT_NEAR(back.r, c.r, 1e-5f);
                EXPECT_NEAR(back.g, c.g, 1e-5f);
                EXPECT_NEAR(back.b, c.b, 1e-5f);
            }
    // Alpha sits in the top byte and red in the lowest.
    EXPECT_EQ(HSV(0, 1, 1, 1).toColor4B(), 0xFF0000FFu);
    EXPECT_EQ(HSV(120, 1, 1, 0.5f).toColor4B(), 0x7F00FF00u);
    // An over-bright value clamps per channel instead of spilling into the next byte.
    EXPECT_EQ(HSV(0, 0, 1.5f, 1).toColor4B(), 0xFFFFFFFFu);
}
