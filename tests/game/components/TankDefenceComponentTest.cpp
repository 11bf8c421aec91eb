// TankDefence: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/TankDefenceComponentFactory.h"

namespace components {
namespace {

TEST(TankDefenceComponentTest, ReadsAndSavesEveryField)
{
    TankDefenceComponentFactory factory;
    // "a", "fr" and "fl" are written even at false or zero, while "tr" and "afa" appear only when
    // they differ from their defaults. The default of "afa" is All, so "None" is written and "All"
    // is not. 0.99 becomes the nearest float and is written widened, as 0.9900000095367432. The
    // 3.4028234663852887e38 case is the largest float, which must still be accepted.
    const test::SaveCase cases[] = {
        {R"({})", R"({"a":false,"fr":0.0,"fl":0.0})"},
        {R"({"a":true,"fr":2.5,"fl":1})", R"({"a":true,"fr":2.5,"fl":1.0})"},
        {R"({"fr":0.99})", R"({"a":false,"fr":0.9900000095367432,"fl":0.0})"},
        {R"({"fr":3.4028234663852887e38})", R"({"a":false,"fr":3.4028234663852887e38,"fl":0.0})"},
        {R"({"fl":-2.0})", R"({"a":false,"fr":0.0,"fl":-2.0})"},
        {R"({"afa":"Ranged"})", R"({"a":false,"fr":0.0,"fl":0.0,"afa":"Ranged"})"},
        {R"({"afa":"None"})", R"({"a":false,"fr":0.0,"fl":0.0,"afa":"None"})"},
        {R"({"afa":"All"})", R"({"a":false,"fr":0.0,"fl":0.0})"},
        // The per-turn flag is saved and compared: a save made during a turn keeps it.
        {R"({"tr":true})", R"({"a":false,"fr":0.0,"fl":0.0,"tr":true})"},
        {R"({"afa":"Close","tr":true,"fl":3,"fr":4,"a":true})", R"({"a":true,"fr":4.0,"fl":3.0,"tr":true,"afa":"Close"})"},
    };
    test::expectSaveForms<TankDefenceComponent>(factory, cases);
}

TEST(TankDefenceComponentTest, PerTurnFlagKeepsTheComponentInASave)
{
    // Both components start from the defaults, so tr is the one difference equals can find.
    TankDefenceComponent blueprint;
    TankDefenceComponent unit;
    unit.tr = true;
    EXPECT_FALSE(unit.equals(blueprint));
    // A save leaves "afa" out when it is All, so a component read without the key must start at
    // All or the value would change on loading.
    EXPECT_EQ(TankDefenceComponent().afa, AffectedByFlankAttacks::All);
}

TEST(TankDefenceComponentTest, RefusesWhatItDoesNotTake)
{
    TankDefenceComponentFactory factory;
    // A negative whole number is refused for "fr" although "fl" takes -2.0 above, because -1
    // arrives as an Int and not a Double. Names for "afa" are matched by case, and COUNT is
    // refused like any unknown name.
    const test::RefusedCase cases[] = {
        {R"({"x":1})", "TankDefence: Unrecognised String 'x'"},
        {R"({"a":"yes"})", "TankDefence: Did not expect String here"},
        {R"({"afa":"Sides"})", "TankDefence: Invalid affected by flank attacks value: 'Sides'"},
        {R"({"afa":"COUNT"})", "TankDefence: Invalid affected by flank attacks value: 'COUNT'"},
        {R"({"afa":"all"})", "TankDefence: Invalid affected by flank attacks value: 'all'"},
        {R"({"fr":true})", "TankDefence: Did not expect Bool here"},
        {R"({"a":1})", "TankDefence: Did not expect Uint here"},
        {R"({"afa":3})", "TankDefence: Did not expect Uint here"},
        {R"({"tr":1.5})", "TankDefence: Did not expect Double here"},
        {R"({"fr":-1})", "TankDefence: Did not expect Int here."},
        // Beyond float's range the value would become an infinity, which no save can hold.
        {R"({"fl":1e39})", "TankDefence: Number 1e+39 is out of range for 'fl'"},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
