/*
 * Checks the easing curves of ax::tween: their ends, selected values between them, and the lookup
 * by type number. A table of the curves that take only the time is shared by the test of the ends
 * and the test of byType(). The elastic, Bezier and custom curves need further parameters and are
 * tested separately, including what happens when those parameters are missing.
 */
#include "base/TweenFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Curve = float (*)(float);

struct NamedCurve {
    const char* name;
    Curve curve;
    int type;  // the layout files' tween type of the same curve
};

// Built once, on the first call, and then shared. Types 22 to 24 are left out because the elastic
// curves also take a period and do not fit the Curve signature.
const std::vector<NamedCurve>& simpleCurves()
{
    using namespace ax::tween;
    static const std::vector<NamedCurve> curves = {
        {"linear", linear, 0},           {"sineIn", sineIn, 1},         {"sineOut", sineOut, 2},
        {"sineInOut", sineInOut, 3},     {"quadIn", quadIn, 4},         {"quadOut", quadOut, 5},
        {"quadInOut", quadInOut, 6},     {"cubicIn", cubicIn, 7},       {"cubicOut", cubicOut, 8},
        {"cubicInOut", cubicInOut, 9},   {"quartIn", quartIn, 10},      {"quartOut", quartOut, 11},
        {"quartInOut", quartInOut, 12},  {"quintIn", quintIn, 13},      {"quintOut", quintOut, 14},
        {"quintInOut", quintInOut, 15},  {"expoIn", expoIn, 16},        {"expoOut", expoOut, 17},
        {"expoInOut", expoInOut, 18},    {"circIn", circIn, 19},        {"circOut", circOut, 20},
        {"circInOut", circInOut, 21},    {"backIn", backIn, 25},        {"backOut", backOut, 26},
        {"backInOut", backInOut, 27},    {"bounceIn", bounceIn, 28},    {"bounceOut", bounceOut, 29},
        {"bounceInOut", bounceInOut, 30},
    };
    return curves;
}

TEST(TweenFunctionTest, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (const auto& c : simpleCurves()) {
        SCOPED_TRACE(c.name);
        // A small tolerance allows for rounding inside the curves. The elastic curves below must
        // hit both ends exactly, even with a period of 0.
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6f);
    }
    for (float p : {0.3f, 0.45f, 0.0f}) {
        EXPECT_EQ(ax::tween::elasticIn(0.0f, p), 0.0f);
        EXPECT_EQ(ax::tween::elasticIn(1.0f, p), 1.0f);
        EXPECT_EQ(ax::tween::elasticOut(0.0f, p), 0.0f);
        EXPECT_EQ(ax::tween::elasticOut(1.0f, p), 1.0f);
        EXPECT_EQ(ax::tween::elasticInOut(0.0f, p), 0.0f);
        EXPECT_EQ(ax::tween::elasticInOut(1.0f, p), 1.0f);
    }
}

TEST(TweenFunctionTest, ExponentialEndsAreExact)
{
    // The ease-in curve carries a -0.001 offset; its end must still be exactly 1, or an
    // exponential ease-in would leave its inner action 0.1 % short of the target.
    EXPECT_EQ(ax::tween::expoIn(0.0f), 0.0f);
    EXPECT_EQ(ax::tween::expoIn(1.0f), 1.0f);
    // Between the ends the offset does apply: 1 / 32 - 0.001 = 0.03025.
    EXPECT_FLOAT_EQ(ax::tween::expoIn(0.5f), std::exp2(-5.0f) - 0.001f);
    EXPECT_EQ(ax::tween::expoOut(0.0f), 0.0f);
    EXPECT_EQ(ax::tween::expoOut(1.0f), 1.0f);
    EXPECT_EQ(ax::tween::expoInOut(0.0f), 0.0f);
    EXPECT_EQ(ax::tween::expoInOut(1.0f), 1.0f);
    EXPECT_EQ(ax::tween::linear(1.0f), 1.0f);
}

TEST(TweenFunctionTest, KnownValues)
{
    using namespace ax::tween;
    struct Case {
        const char* name;
        float got;
        float want;
    };
    // The in-out curves are checked on both sides of their middle: quadInOut gives 2 * 0.25 * 0.25
    // = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75. The two bounceOut times fall on different
    // arcs, and the second comes to about 0.765625. The last Bezier has its first control value at
    // 0 and the others at 1, so it gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
    const Case cases[] = {
        {"quadIn(0.5)", quadIn(0.5f), 0.25f},
        {"quadOut(0.5)", quadOut(0.5f), 0.75f},
        {"quadInOut(0.25)", quadInOut(0.25f), 0.125f},
        {"quadInOut(0.75)", quadInOut(0.75f), 0.875f},
        {"cubicInOut(0.75)", cubicInOut(0.75f), 0.9375f},
        {"quartOut(0.5)", quartOut(0.5f), 0.9375f},
        {"quintInOut(0.25)", quintInOut(0.25f), 0.015625f},
        {"sineOut(0.5)", sineOut(0.5f), std::sin(0.5f * 1.5707964f)},
        {"sineInOut(0.5)", sineInOut(0.5f), 0.5f},
        {"circOut(0.5)", circOut(0.5f), std::sqrt(0.75f)},
        {"expoOut(0.5)", expoOut(0.5f), 1.0f - std::exp2(-5.0f)},
        {"bounceOut(0.2)", bounceOut(0.2f), 7.5625f * 0.04f},
        {"bounceOut(0.5)", bounceOut(0.5f), 7.5625f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f},
        {"bounceInOut(0.5)", bounceInOut(0.5f), 0.5f},
        {"bezier(0,0,1,1,0.5)", bezier(0.0f, 0.0f, 1.0f, 1.0f, 0.5f), 0.5f},
        {"bezier(0,1,1,1,0.5)", bezier(0.0f, 1.0f, 1.0f, 1.0f, 0.5f), 0.875f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.got, c.want) << c.name;
    }
}

TEST(TweenFunctionTest, BackCurvesOvershoot)
{
    float minIn = 1.0f;
    float maxOut = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        // Dividing the integer step each time avoids the rounding error that repeated addition of
        // 0.01 would build up.
        const float t = static_cast<float>(i) / 100.0f;
        minIn = std::min(minIn, ax::tween::backIn(t));
        maxOut = std::max(maxOut, ax::tween::backOut(t));
    }
    EXPECT_NEAR(minIn, -0.1f, 0.005f);
    EXPECT_NEAR(maxOut, 1.1f, 0.005f);
    // Shows where the dip lies, at about 0.42 of the time.
    EXPECT_NEAR(ax::tween::backIn(0.42f), -0.1f, 0.005f);
}

TEST(TweenFunctionTest, ElasticInOutWithZeroPeriodUsesDefault)
{
    EXPECT_EQ(ax::tween::elasticInOut(0.3f, 0.0f), ax::tween::elasticInOut(0.3f, 0.45000002f));
    // The default for a zero period is 0.45 and not the 0.3 that byType() uses when it has no
    // parameters, so the two must not be merged.
    EXPECT_NE(ax::tween::elasticInOut(0.3f, 0.0f), ax::tween::elasticInOut(0.3f, 0.3f));
}

TEST(TweenFunctionTest, ByTypeMatchesTheNamedCurves)
{
    for (const auto& c : simpleCurves()) {
        for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) {
            // Compared exactly, because the lookup should give the very same result as calling the
            // curve directly.
            EXPECT_EQ(ax::tween::byType(c.type, t, nullptr), c.curve(t)) << c.name << " t=" << t;
        }
    }
    const float t = 0.37f;
    EXPECT_EQ(ax::tween::byType(22, t, nullptr), ax::tween::elasticIn(t, 0.3f));
    EXPECT_EQ(ax::tween::byType(23, t, nullptr), ax::tween::elasticOut(t, 0.3f));
    EXPECT_EQ(ax::tween::byType(24, t, nullptr), ax::tween::elasticInOut(t, 0.3f));
    // For the elastic types the first parameter is the period and replaces the 0.3.
    const float period[] = {0.6f};
    EXPECT_EQ(ax::tween::byType(23, t, period), ax::tween::elasticOut(t, 0.6f));
}

TEST(TweenFunctionTest, ByTypeFallbacksAndCustom)
{
    const float t = 0.37f;
    // Type 3 is sineInOut itself; the others have no curve of their own and fall back to it.
    for (int type : {3, 31, -2, 1000}) {
        EXPECT_EQ(ax::tween::byType(type, t, nullptr), ax::tween::sineInOut(t)) << type;
    }
    // Type -1 is the custom curve; without parameters it returns the time unchanged.
    EXPECT_EQ(ax::tween::byType(-1, t, nullptr), t);
    // Only the odd entries are control values.
    const float params[] = {9.0f, 0.0f, 9.0f, 0.2f, 9.0f, 0.9f, 9.0f, 1.0f};
    // The control values come from entries 1, 3, 5 and 7, so an array of eight is needed. The 9.0
    // entries would visibly change the result if they were read.
    EXPECT_EQ(ax::tween::byType(-1, t, params), ax::tween::bezier(0.0f, 0.2f, 0.9f, 1.0f, t));
    EXPECT_EQ(ax::tween::custom(t, params), ax::tween::bezier(0.0f, 0.2f, 0.9f, 1.0f, t));
}

}  // namespace
