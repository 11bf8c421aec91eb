// Vision: the object and bare-integer forms, save form, refusals.
#include "SaveFormCases.h"

#include "components/VisionComponentFactory.h"

namespace components {
namespace {

TEST(VisionComponentTest, ReadsAndSavesEveryField)
{
    VisionComponentFactory factory;
    // A missing "r" reads as 1, and a missing "er" as -1, which stands for none and isn't saved; 0
    // is a real value and is. "o" is saved only when true: 1 counts as true, -1 as false.
    // 4294967295 wraps to -1 in the signed 32-bit range.
    const test::SaveCase cases[] = {
        {R"({})", R"({"r":1})"},
        {R"(4)", R"({"r":4})"},
        {R"(-2)", R"({"r":-2})"},
        {R"({"r":3,"er":2,"o":true})", R"({"r":3,"er":2,"o":true})"},
        {R"({"er":0})", R"({"r":1,"er":0})"},
        // Any second range other than "none" is saved, negative ones too.
        {R"({"er":-5})", R"({"r":1,"er":-5})"},
        {R"({"er":-1})", R"({"r":1})"},
        {R"({"o":1})", R"({"r":1,"o":true})"},
        {R"({"o":-1})", R"({"r":1})"},
        {R"({"r":4294967295})", R"({"r":-1})"},
    };
    test::expectSaveForms<VisionComponent>(factory, cases);
}

TEST(VisionComponentTest, BareNumberIsTheRange)
{
    VisionComponentFactory factory;
    auto vision = test::readAs<VisionComponent>(factory, "4");
    ASSERT_NE(vision, nullptr);
    EXPECT_EQ(vision->r, 4);
    EXPECT_EQ(vision->er, -1);
    EXPECT_FALSE(vision->o);
    auto empty = test::readAs<VisionComponent>(factory, "{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->r, 1);
}

TEST(VisionComponentTest, RefusesWhatItDoesNotTake)
{
    VisionComponentFactory factory;
    // An unknown key refuses the whole text. A string is worded differently by place: "a string"
    // under a key, "String" when it stands alone.
    const test::RefusedCase cases[] = {
        {R"({"x":1})", "Vision: Invalid value 'x'"},
        {R"({"r":"3"})", "Vision: Did not expect a string here"},
        {R"({"r":true})", "Vision: Did not expect true for 'r'"},
        {R"({"r":1.5})", "Vision: Did not expect Double here."},
        {R"(1.5)", "Vision: Did not expect Double here."},
        {R"("far")", "Vision: Did not expect String here."},
    };
    // Both tables are handed over whole, so a new case needs only a new row.
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
