/*
 * Pins how the victory points component is read from JSON, written back and compared. One table
 * pairs each accepted text with the fields it must give and the exact text it must save as, a
 * second pairs refused texts with the exact message, and a third changes one field at a time to
 * see that equality notices. The tests share no state, as each builds its own factory or
 * component.
 */
#include "components/VictoryPointsComponent.h"
#include "components/VictoryPointsComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;

TEST(VictoryPointsComponentTest, ReadsTheBareAndTheObjectForm)
{
    VictoryPointsComponentFactory factory;
    struct Case {
        const char* json;
        float value;
        float mergedValue;
        uint32_t mergedCount;
        float additionalPoints;
        // Exact saved text: "v", "mv" and "mc" appear even at zero, while "ap" is left out when it
        // is zero.
        const char* written;
    };
    // A bare number sets the value alone and leaves the other three fields at zero. Fields are
    // floats but are written as doubles, so 0.1 comes back as 0.10000000149011612.
    const Case cases[] = {
        {"12", 12.0f, 0.0f, 0, 0.0f, R"({"v":12.0,"mv":0.0,"mc":0})"},
        {"12.5", 12.5f, 0.0f, 0, 0.0f, R"({"v":12.5,"mv":0.0,"mc":0})"},
        {R"({"v":10,"mv":2.5,"mc":2,"ap":3})", 10.0f, 2.5f, 2, 3.0f, R"({"v":10.0,"mv":2.5,"mc":2,"ap":3.0})"},
        {R"({"v":-4.0,"ap":0.1})", -4.0f, 0.0f, 0, 0.1f, R"({"v":-4.0,"mv":0.0,"mc":0,"ap":0.10000000149011612})"},
        // An unknown key is passed over with its value.
        {R"({"x":5,"v":2,"y":1.5})", 2.0f, 0.0f, 0, 0.0f, R"({"v":2.0,"mv":0.0,"mc":0})"},
        {"{}", 0.0f, 0.0f, 0, 0.0f, R"({"v":0.0,"mv":0.0,"mc":0})"},
        // The edges of the ranges.
        {"-10000.0", -10000.0f, 0.0f, 0, 0.0f, R"({"v":-10000.0,"mv":0.0,"mc":0})"},
        {R"({"v":10000,"mv":-10000.0,"mc":1000000,"ap":10000})", 10000.0f, -10000.0f, 1000000, 10000.0f,
            R"({"v":10000.0,"mv":-10000.0,"mc":1000000,"ap":10000.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto points = test::expectWrittenStably<VictoryPointsComponent>(factory, c.json, c.written);
        // Stops here on a failed read, because the checks below go through the result.
        ASSERT_TRUE(points);
        EXPECT_EQ(points->value, c.value);
        EXPECT_EQ(points->mergedValue, c.mergedValue);
        EXPECT_EQ(points->mergedCount, c.mergedCount);
        EXPECT_EQ(points->additionalPoints, c.additionalPoints);
        EXPECT_TRUE(points->equals(*test::roundTrip(factory, *points)));
    }
}

TEST(VictoryPointsComponentTest, RefusesWhatItCannotRead)
{
    VictoryPointsComponentFactory factory;
    // The number's JSON type counts as well as its size: "mc" refuses 2.0 although it is whole,
    // and a bare -3 is refused as a signed integer while -10000.0 passes above as a double.
    // 4294967295 still fits 32 unsigned bits, so it is the range check that stops it.
    test::expectRefusals(factory, {
        {R"({"v":10,"mc":2.0})", "VictoryPoints: Unrecognised itemKey on receiving Double"},
        {R"({"v":"ten"})", "VictoryPoints: itemKey was not none on receiving String"},
        {R"({"v":true})", "VictoryPoints: Did not expect Bool here."},
        {"-3", "VictoryPoints: Did not expect Int here."},
        {R"({"v":null})", "VictoryPoints: Did not expect Null here."},
        // The rules add a side's points up and convert the sums to integers.
        {R"({"v":3e9})", "VictoryPoints: Number 3000000000 is out of range for 'v' (-10000 to 10000)"},
        {"1e300", "VictoryPoints: Number 1e+300 is out of range for 'v' (-10000 to 10000)"},
        {"4294967295", "VictoryPoints: Number 4294967295 is out of range for 'v' (-10000 to 10000)"},
        {R"({"v":1,"mv":-10000.5})", "VictoryPoints: Number -10000.5 is out of range for 'mv' (-10000 to 10000)"},
        {R"({"ap":1e30})", "VictoryPoints: Number 1e+30 is out of range for 'ap' (-10000 to 10000)"},
        {R"({"mc":4294967295})", "VictoryPoints: Number 4294967295 is out of range for 'mc' (-1000000 to 1000000)"},
    });
}

TEST(VictoryPointsComponentTest, EqualsComparesAllFourExactly)
{
    VictoryPointsComponent base;
    base.value = 5.0f;
    struct Case {
        const char* what;
        void (*change)(VictoryPointsComponent&);
    };
    // 5.0000005f is the next float above 5, so a comparison with any tolerance would miss the
    // first change.
    const Case cases[] = {
        {"value", [](VictoryPointsComponent& p) { p.value = 5.0000005f; }},
        {"merged value", [](VictoryPointsComponent& p) { p.mergedValue = 1.0f; }},
        {"merged count", [](VictoryPointsComponent& p) { p.mergedCount = 1; }},
        {"additional", [](VictoryPointsComponent& p) { p.additionalPoints = -1.0f; }},
    };
    EXPECT_TRUE(base.equals(*base.clone()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one change can't hide behind an earlier one.
        VictoryPointsComponent changed = base;
        c.change(changed);
        EXPECT_FALSE(base.equals(changed));
    }
}

} // namespace
} // namespace components
