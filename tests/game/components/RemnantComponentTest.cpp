/*
 * Checks how a countdown and a smoke flag pass between JSON and a RemnantComponent, and when two
 * such components count as equal. One table covers accepted and refused values, then separate
 * tests look at the fields behind a bare number and at the comparison.
 */
#include "ComponentCases.h"

#include "components/RemnantComponentFactory.h"

namespace components {
namespace {

TEST(RemnantComponentTest, ReadsTheBareAndTheObjectForm)
{
    RemnantComponentFactory factory;
    // A null second entry marks a value that must be refused with the message in the third. A
    // false "s" is not written, while a missing "c" comes out as 0.0.
    test::checkCases(factory, {
        {R"(2.0)", R"({"c":2.0})"},
        {R"({"c":1.5,"s":true})", R"({"c":1.5,"s":true})"},
        {R"({"c":-1.0,"s":false})", R"({"c":-1.0})"},
        {R"({})", R"({"c":0.0})"},
        // An unknown key is passed over with its number.
        {R"({"zz":3.0,"c":1.0})", R"({"c":1.0})"},
        // The countdown is always given with a fraction.
        {R"(2)", nullptr, "Remnant: Did not expect Uint here."},
        {R"({"c":1})", nullptr, "Remnant: Did not expect Uint here."},
        {R"({"s":1.0})", nullptr, "Remnant: Unrecognised itemKey on receiving Double"},
        {R"({"c":true})", nullptr, "Remnant: Unrecognised itemKey on receiving Bool"},
        {R"({"zz":true})", nullptr, "Remnant: Unrecognised itemKey on receiving Bool"},
        {R"({"c":"x"})", nullptr, "Remnant: itemKey was not none on receiving String"},
    });
}

TEST(RemnantComponentTest, BareNumberHasNoSmoke)
{
    RemnantComponentFactory factory;
    auto remnant = test::readAs<RemnantComponent>(factory, "2.0");
    ASSERT_TRUE(remnant);
    EXPECT_EQ(remnant->countdown, 2.0f);
    EXPECT_FALSE(remnant->smoke);
}

TEST(RemnantComponentTest, ComparesCountdownWithinEpsilonAndSmoke)
{
    RemnantComponent a;
    a.countdown = 1.0f;
    RemnantComponent b = a;
    b.countdown = 1.0f + 1e-8f;
    EXPECT_TRUE(a.equals(b));
    b.countdown = 1.001f;
    EXPECT_FALSE(a.equals(b));
    // Puts the countdown back, so that only smoke can make the two differ.
    b = a;
    b.smoke = true;
    EXPECT_FALSE(a.equals(b));
}

} // namespace
} // namespace components
