// AncientDefence: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/AncientDefenceComponentFactory.h"

namespace components {
namespace {

// Each row pairs an input with its saved form. The troop type is saved even when it is None, while
// the other fields appear only when they differ from their defaults. The saved order is fixed,
// whatever the order of the input.
TEST(AncientDefenceComponentTest, ReadsAndSavesEveryField)
{
    AncientDefenceComponentFactory factory;
    const test::SaveCase cases[] = {
        {R"({})", R"({"tt":"None"})"},
        {R"({"tt":"HeavyInfantry","a":"Heavy","p":"Pike","f":"Very"})",
         R"({"tt":"HeavyInfantry","a":"Heavy","p":"Pike","f":"Very"})"},
        {R"({"f":"Normal","a":"Leather","tt":"Monster"})", R"({"tt":"Monster","a":"Leather","f":"Normal"})"},
        {R"({"a":"None","p":"None","f":"None"})", R"({"tt":"None"})"},
        // "fan" is kept at 2 at most, and a kept value is saved.
        {R"({"fan":5})", R"({"tt":"None","fan":2})"},
        {R"({"fan":1})", R"({"tt":"None","fan":1})"},
        {R"({"fan":0})", R"({"tt":"None"})"},
        {R"({"fan":-3})", R"({"tt":"None","fan":-3})"},
        // The facing flags of the ancient rules are saved and compared.
        {R"({"tr":true})", R"({"tt":"None","tr":true})"},
        {R"({"tc":true,"tt":"Beast"})", R"({"tt":"Beast","tc":true})"},
    };
    test::expectSaveForms<AncientDefenceComponent>(factory, cases);
}

// Checks the stored number itself, not only its saved text. 4294967295 shows why the cap must
// apply before the value becomes signed: converted first, it would be -1, which lies below 2 and
// would be kept. Negative input has no lower limit, as the -3 in the table above shows.
TEST(AncientDefenceComponentTest, FanIsCappedWhenRead)
{
    AncientDefenceComponentFactory factory;
    const std::pair<const char*, int32_t> cases[] = {
        {R"({"fan":5})", 2}, {R"({"fan":4294967295})", 2}, {R"({"fan":2})", 2}, {R"({"fan":1})", 1}};
    for (const auto& [json, fan] : cases) {
        SCOPED_TRACE(json);
        auto read = test::readAs<AncientDefenceComponent>(factory, json);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->fan, fan);
    }
}

TEST(AncientDefenceComponentTest, RefusesWhatItDoesNotTake)
{
    AncientDefenceComponentFactory factory;
    // Each enum field has its own message for an unknown name. Nothing is converted between kinds:
    // a quoted "2" is no number for "fan", and a number is no name for "tt". Messages for a known
    // key with a wrong value quote both.
    const test::RefusedCase cases[] = {
        {R"({"tt":"Hoplite"})", "AncientDefence: Invalid troop type: 'Hoplite'"},
        {R"({"a":"Plate"})", "AncientDefence: Invalid armour type: 'Plate'"},
        {R"({"p":"Sarissa"})", "AncientDefence: Invalid phalanx type: 'Sarissa'"},
        {R"({"f":"Brittle"})", "AncientDefence: Invalid fragile type: 'Brittle'"},
        {R"({"fan":"2"})", "AncientDefence: Did not expect '2' for 'fan'"},
        {R"({"tt":1})", "AncientDefence: Did not expect 1 for 'tt'"},
        {R"({"fan":1.5})", "AncientDefence: Did not expect Double here."},
        {R"({"tt":true})", "AncientDefence: Did not expect Bool here."},
        // An unknown key stops the read instead of turning its value into the next key.
        {R"({"zz":"tt","a":"Heavy"})", "AncientDefence: Unrecognised key 'zz'"},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
