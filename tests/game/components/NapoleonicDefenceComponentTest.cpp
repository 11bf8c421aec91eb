// NapoleonicDefence: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/NapoleonicDefenceComponentFactory.h"

namespace components {
namespace {

TEST(NapoleonicDefenceComponentTest, ReadsAndSavesEveryField)
{
    NapoleonicDefenceComponentFactory factory;
    const test::SaveCase cases[] = {
        {R"({})", R"({"tt":"Infantry","f":"Line"})"},
        {R"({"f":"Square"})", R"({"tt":"Infantry","f":"Square"})"},
        {R"({"tt":"LightCavalry","f":"Vehicle"})", R"({"tt":"LightCavalry","f":"Vehicle"})"},
        {R"({"tr":true})", R"({"tt":"Infantry","f":"Line","tr":true})"},
        {R"({"tc":true,"tr":false})", R"({"tt":"Infantry","f":"Line","tc":true})"},
        {R"({"afa":"All"})", R"({"tt":"Infantry","f":"Line"})"},
        {R"({"afa":"None"})", R"({"tt":"Infantry","f":"Line","afa":"None"})"},
        {R"({"afa":"Ranged","tc":true,"tr":true,"f":"OpenOrder","tt":"Lancers"})",
         R"({"tt":"Lancers","f":"OpenOrder","tr":true,"tc":true,"afa":"Ranged"})"},
    };
    test::expectSaveForms<NapoleonicDefenceComponent>(factory, cases);
}

TEST(NapoleonicDefenceComponentTest, RefusesWhatItDoesNotTake)
{
    NapoleonicDefenceComponentFactory factory;
    const test::RefusedCase cases[] = {
        {R"({"x":1})", "NapoleonicDefence: Unrecognised key 'x'"},
        {R"({"f":"Wedge"})", "NapoleonicDefence: Invalid formation type: 'Wedge'"},
        {R"({"f":"COUNT"})", "NapoleonicDefence: Invalid formation type: 'COUNT'"},
        {R"({"tt":"Knights"})", "NapoleonicDefence: Invalid troop type: 'Knights'"},
        {R"({"afa":"Both"})", "NapoleonicDefence: Invalid affected by flank attacks value: 'Both'"},
        {R"({"tr":"yes"})", "NapoleonicDefence: Did not expect a string: 'yes'"},
        {R"({"f":true})", "NapoleonicDefence: Did not expect a Boolean"},
        {R"({"tr":1})", "NapoleonicDefence: Did not expect 1 for 'tr'"},
        {R"({"f":2})", "NapoleonicDefence: Did not expect 2 for 'f'"},
        {R"({"tr":1.5})", "NapoleonicDefence: Did not expect Double here."},
        {R"({"tr":-1})", "NapoleonicDefence: Did not expect Int here."},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
