// HitPoints: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/HitPointsComponentFactory.h"

namespace components {
namespace {

// The keys c and f are saved even at 0, while m is left out at its default of -1 and zoc is saved
// as 1 when set, so {"m":-1} and {} give the same text.
TEST(HitPointsComponentTest, ReadsAndSavesEveryField)
{
    HitPointsComponentFactory factory;
    // For zoc, true and 1 set the flag, but 2 is accepted and leaves it off. The large numbers are
    // the ends of the 32-bit ranges: 4294967295 for the unsigned c, and 2147483647 and -2147483648
    // for the signed m.
    const test::SaveCase cases[] = {
        {R"({})", R"({"c":0,"f":0})"},
        {R"({"c":3,"f":4})", R"({"c":3,"f":4})"},
        {R"({"m":-2})", R"({"c":0,"f":0,"m":-2})"},
        {R"({"m":5})", R"({"c":0,"f":0,"m":5})"},
        {R"({"m":-1})", R"({"c":0,"f":0})"},
        {R"({"zoc":true})", R"({"c":0,"f":0,"zoc":1})"},
        {R"({"zoc":1,"c":2})", R"({"c":2,"f":0,"zoc":1})"},
        {R"({"zoc":2})", R"({"c":0,"f":0})"},
        {R"({"zoc":false,"c":4294967295,"f":7})", R"({"c":4294967295,"f":7})"},
        {R"({"m":2147483647})", R"({"c":0,"f":0,"m":2147483647})"},
        {R"({"m":-2147483648})", R"({"c":0,"f":0,"m":-2147483648})"},
    };
    test::expectSaveForms<HitPointsComponent>(factory, cases);
}

TEST(HitPointsComponentTest, DefaultsAndFields)
{
    HitPointsComponentFactory factory;
    auto hp = test::readAs<HitPointsComponent>(factory, R"({"c":3,"f":4,"m":-2,"zoc":true})");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->c, 3u);
    EXPECT_EQ(hp->f, 4u);
    EXPECT_EQ(hp->m, -2);
    EXPECT_TRUE(hp->zoc);
    // Built without the factory, so these checks see the member initialisers and not something the
    // reader filled in.
    const HitPointsComponent defaults;
    EXPECT_EQ(defaults.m, -1);
    EXPECT_FALSE(defaults.zoc);
}

TEST(HitPointsComponentTest, RefusesWhatItDoesNotTake)
{
    HitPointsComponentFactory factory;
    // The parser's number kind decides the message. A negative whole number is reported with the
    // allowed range, 1.5 arrives as a Double, and 5000000000 is past 32 bits, so it arrives as a
    // Uint64.
    const test::RefusedCase cases[] = {
        {R"({"x":1})", "HitPoints: HitPointsComponent unrecognised key x"},
        {R"({"c":-1})", "HitPoints: Did not expect -1 for 'c', which takes whole numbers (0 to 4294967295)"},
        {R"({"f":-2147483648})", "HitPoints: Did not expect -2147483648 for 'f', which takes whole numbers (0 to 4294967295)"},
        {R"({"c":true})", "HitPoints: Did not expect true for 'c'"},
        {R"({"zoc":-1})", "HitPoints: Did not expect -1 for 'zoc'"},
        {R"({"c":1.5})", "HitPoints: Did not expect Double here."},
        {R"({"c":5000000000})", "HitPoints: Did not expect Uint64 here."},
        // A text under a key stops the read rather than leaving the key to take the next value.
        {R"({"c":"f","f":2})", "HitPoints: HitPointsComponent did not expect a string: 'f'"},
        {R"(3)", "HitPoints: Did not expect Uint here."},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
