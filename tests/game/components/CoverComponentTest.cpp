// Cover: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/CoverComponentFactory.h"

namespace components {
namespace {

// Runs each input through the shared save form check, which pairs what is read with the exact text
// expected from writing it.
TEST(CoverComponentTest, ReadsAndSavesEveryField)
{
    CoverComponentFactory factory;
    // Both levels are written even at 0, always as numbers and with "s" first, whatever form or
    // order was read. The flag is written when it is true, and the numbers 1 and 0 are taken for
    // true and false.
    const test::SaveCase cases[] = {
        {R"({})", R"({"s":0,"h":0})"},
        {R"({"s":"Full"})", R"({"s":2,"h":0})"},
        {R"({"s":2,"h":"Partial","ch":true})", R"({"s":2,"h":1,"ch":true})"},
        {R"({"h":"None","s":1})", R"({"s":1,"h":0})"},
        {R"({"ch":1})", R"({"s":0,"h":0,"ch":true})"},
        {R"({"ch":0})", R"({"s":0,"h":0})"},
    };
    test::expectSaveForms<CoverComponent>(factory, cases);
}

TEST(CoverComponentTest, NumbersAndNamesMeanTheSameLevel)
{
    CoverComponentFactory factory;
    auto byName = test::readAs<CoverComponent>(factory, R"({"s":"Full","h":"Partial"})");
    auto byNumber = test::readAs<CoverComponent>(factory, R"({"s":2,"h":1})");
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byNumber, nullptr);
    // Comparing with the enumerators as well as between the two objects catches names and numbers
    // that agree with each other but mean the wrong level.
    EXPECT_EQ(byName->s, TerrainCover::Full);
    EXPECT_EQ(byName->h, TerrainCover::Partial);
    EXPECT_TRUE(byName->equals(*byNumber));
}

TEST(CoverComponentTest, RefusesWhatItDoesNotTake)
{
    CoverComponentFactory factory;
    // Level names are matched with their case, so 'full' fails where 'Full' is read. The first
    // number refused as a value is 3, one past Full, which is 2. A -1 does not get as far as that
    // range check: it arrives as a signed token and is refused for its type.
    const test::RefusedCase cases[] = {
        {R"({"s":"Thick"})", "Cover: Invalid value in CoverComponent: 'Thick'"},
        {R"({"h":"full"})", "Cover: Invalid value in CoverComponent: 'full'"},
        // Only the three levels are values: the rules index their tables by level.
        {R"({"s":3})", "Cover: Invalid value in CoverComponent: '3'"},
        {R"({"zz":"s","h":2})", "Cover: Unrecognised key 'zz' in CoverComponent"},
        {R"({"ch":"Full"})", "Cover: Did not expect String here."},
        {R"({"s":true})", "Cover: Did not expect Bool here."},
        {R"({"s":-1})", "Cover: Did not expect Int here."},
        {R"({"ch":1.0})", "Cover: Did not expect Double here."},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
