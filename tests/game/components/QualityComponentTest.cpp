// Quality: the object, bare-name and bare-number forms, save form, refusals.
#include "SaveFormCases.h"

#include "components/QualityComponentFactory.h"

namespace components {
namespace {

TEST(QualityComponentTest, ReadsAndSavesEveryField)
{
    QualityComponentFactory factory;
    const test::SaveCase cases[] = {
        {R"({})", R"({"q":2})"},
        {R"("Veteran")", R"({"q":3})"},
        {R"(0)", R"({"q":0})"},
        {R"({"l":true})", R"({"q":2,"l":1})"},
        {R"({"l":1,"q":"Elite"})", R"({"q":4,"l":1})"},
        {R"({"l":2})", R"({"q":2})"},
        {R"({"cv":4})", R"({"q":2,"cv":4})"},
        // cv is saved whenever set and compared, so no value of it is lost in a save.
        {R"({"cv":-4})", R"({"q":2,"cv":-4})"},
        {R"({"q":"Levy","cv":2,"l":true})", R"({"q":0,"l":1,"cv":2})"},
    };
    test::expectSaveForms<QualityComponent>(factory, cases);
}

TEST(QualityComponentTest, BareNameAndNumberGiveTheSameGrade)
{
    QualityComponentFactory factory;
    for (const char* json : {R"("Veteran")", R"(3)", R"({"q":3})", R"({"q":"Veteran"})"}) {
        SCOPED_TRACE(json);
        auto quality = test::readAs<QualityComponent>(factory, json);
        ASSERT_NE(quality, nullptr);
        EXPECT_EQ(quality->q, TroopQuality::Veteran);
        EXPECT_FALSE(quality->l);
        EXPECT_EQ(quality->cv, 0);
        EXPECT_EQ(test::write(factory, *quality), R"({"q":3})");
    }
}

TEST(QualityComponentTest, RefusesWhatItDoesNotTake)
{
    QualityComponentFactory factory;
    const test::RefusedCase cases[] = {
        {R"("Hero")", "Quality: Invalid value 'Hero'"},
        {R"({"q":"Hero"})", "Quality: Invalid value 'Hero'"},
        {R"({"x":1})", "Quality: Invalid value 'x'"},
        // A grade name in place of a key is not the bare form inside an object.
        {R"({"Veteran":1})", "Quality: Invalid value 'Veteran'"},
        {R"({"l":"yes"})", "Quality: Did not expect a string here"},
        {R"({"q":true})", "Quality: Did not expect a bool here"},
        // Only the five grades are values: the rules index their tables by grade.
        {R"({"q":5})", "Quality: Invalid value '5'"},
        {R"(7)", "Quality: Invalid value '7'"},
        {R"(-1)", "Quality: Invalid value '4294967295'"},
        {R"(1.5)", "Quality: Did not expect Double here."},
        {R"([3])", "Quality: Did not expect StartArray here."},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
