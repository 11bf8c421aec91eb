// MoralePoints: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/MoralePointsComponentFactory.h"

namespace components {
namespace {

TEST(MoralePointsComponentTest, ReadsAndSavesEveryField)
{
    MoralePointsComponentFactory factory;
    const test::SaveCase cases[] = {
        {R"({})", R"({"c":0,"f":0})"},
        {R"({"c":2,"f":1})", R"({"c":2,"f":1})"},
        {R"({"f":3})", R"({"c":0,"f":3})"},
        // The flag set when a unit rallied this turn survives a save made during the turn.
        {R"({"r":true,"c":1})", R"({"c":1,"f":0,"r":true})"},
    };
    test::expectSaveForms<MoralePointsComponent>(factory, cases);
}

TEST(MoralePointsComponentTest, RefusesWhatItDoesNotTake)
{
    MoralePointsComponentFactory factory;
    const test::RefusedCase cases[] = {
        {R"({"x":1})", "MoralePoints: MoralePointsComponent unrecognised key x"},
        {R"({"c":-1})", "MoralePoints: Did not expect Int here."},
        {R"({"r":1})", "MoralePoints: Did not expect 1 for 'r'"},
        {R"({"c":"f","f":2})", "MoralePoints: MoralePointsComponent did not expect a string: 'f'"},
        {R"({"c":true})", "MoralePoints: Did not expect Bool here."},
        {R"(2)", "MoralePoints: Did not expect Uint here."},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
