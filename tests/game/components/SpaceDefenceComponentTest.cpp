// SpaceDefence: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/SpaceDefenceComponentFactory.h"

namespace components {
namespace {

TEST(SpaceDefenceComponentTest, ReadsAndSavesEveryField)
{
    SpaceDefenceComponentFactory factory;
    // Only "a" is written at its default; other fields appear once they differ from theirs.
    // Numbers for the float keys may come in whole, as "reh":6 does, and are written as 6.0.
    // Values are held as floats, so 0.1 comes back as 0.10000000149011612, the nearest float
    // widened to double. "uhp" takes true or 1 and is written as 1, "sh" takes the same and is
    // written as true, and 2 sets neither.
    const test::SaveCase cases[] = {
        {R"({})", R"({"a":false})"},
        {R"({"oaa":true,"d":true,"ot":true,"r":true,"sh":true,"is":7,"uhp":true,"t":-3,"tr":true,"reh":6,"flh":5.5,)"
         R"("frh":4,"ah":"ERA","re":3,"fl":2,"fr":1.5,"a":true})",
         R"({"a":true,"fr":1.5,"fl":2.0,"re":3.0,"ah":"ERA","frh":4.0,"flh":5.5,"reh":6.0,"tr":true,"t":-3,"uhp":1,)"
         R"("is":7,"sh":true,"r":true,"ot":true,"d":true,"oaa":true})"},
        {R"({"fr":0.1})", R"({"a":false,"fr":0.10000000149011612})"},
        {R"({"fr":-2.0})", R"({"a":false,"fr":-2.0})"},
        {R"({"ah":"None"})", R"({"a":false})"},
        {R"({"ah":"APS"})", R"({"a":false,"ah":"APS"})"},
        {R"({"t":5,"is":-1})", R"({"a":false,"t":5,"is":-1})"},
        // Both flags that only some rules read are saved and compared.
        {R"({"uhp":1})", R"({"a":false,"uhp":1})"},
        {R"({"tr":true})", R"({"a":false,"tr":true})"},
        {R"({"uhp":2,"sh":2})", R"({"a":false})"},
        {R"({"sh":1})", R"({"a":false,"sh":true})"},
    };
    test::expectSaveForms<SpaceDefenceComponent>(factory, cases);
}

TEST(SpaceDefenceComponentTest, RefusesWhatItDoesNotTake)
{
    SpaceDefenceComponentFactory factory;
    // Refusal depends on the kind of number as well as the key: "fr" takes -2.0 in the save cases,
    // yet -1 arrives as an Int and is refused. Armour names must match in case, and COUNT is no
    // valid name. -4e38 lies below the lowest float, about -3.4e38.
    const test::RefusedCase cases[] = {
        {R"({"x":1})", "SpaceDefence: Unrecognised String 'x'"},
        {R"({"ah":"COUNT"})", "SpaceDefence: Unrecognised ArmourHeat 'COUNT'"},
        {R"({"ah":"era"})", "SpaceDefence: Unrecognised ArmourHeat 'era'"},
        {R"({"a":"x"})", "SpaceDefence: Did not expect String here"},
        {R"({"fr":true})", "SpaceDefence: Did not expect Bool here"},
        {R"({"a":1})", "SpaceDefence: Did not expect Uint here"},
        {R"({"fr":-1})", "SpaceDefence: Did not expect Int here"},
        {R"({"uhp":-1})", "SpaceDefence: Did not expect Int here"},
        {R"({"t":1.5})", "SpaceDefence: Did not expect Double here"},
        {R"({"ah":1})", "SpaceDefence: Did not expect Uint here"},
        {R"({"reh":-4e38})", "SpaceDefence: Number -4e+38 is out of range for 'reh'"},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
