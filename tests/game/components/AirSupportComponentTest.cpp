/*
 * Checks AirSupportComponent's JSON form and its equality. Each row gives the input and the
 * expected saved text; a null saved text marks a refusal, and the third entry is then its message.
 */
#include "ComponentCases.h"

#include "components/AirSupportComponentFactory.h"

namespace components {
namespace {

TEST(AirSupportComponentTest, ReadsWritesAndRefuses)
{
    AirSupportComponentFactory factory;
    // The frequency is read as a name or a number and saved as a number, even when 0. A zero
    // countdown and an unset attack flag are left out. The flag is a number too, so JSON true is
    // refused.
    test::checkCases(factory, {
        {R"({})", R"({"f":0})"},
        {R"({"f":"Sporadic"})", R"({"f":2})"},
        {R"({"f":"Normal","rc":3,"da":1})", R"({"f":1,"rc":3,"da":1})"},
        {R"({"f":7})", R"({"f":7})"}, // no range check
        {R"({"da":0,"rc":0})", R"({"f":0})"},
        {R"({"da":2})", R"({"f":0})"}, // only exactly 1 is true
        // A negative countdown is written as a signed integer and must read back.
        {R"({"rc":-2})", R"({"f":0,"rc":-2})"},
        {R"({"da":true})", nullptr, "AirSupport: Did not expect Bool here."},
        {R"({"f":"Often"})", nullptr, "AirSupport: Invalid value 'Often'"},
        {R"({"f":"COUNT"})", nullptr, "AirSupport: Invalid value 'COUNT'"},
        {R"({"x":1})", nullptr, "AirSupport: Invalid key 'x'"},
        {R"({"rc":"3"})", nullptr, "AirSupport: Did not expect a string here"},
        {R"({"da":"1"})", nullptr, "AirSupport: Did not expect a string here"},
        {R"({"f":1.0})", nullptr, "AirSupport: Did not expect Double here."},
    });
}

TEST(AirSupportComponentTest, ComparesAllThreeFields)
{
    AirSupportComponent base;
    // True only if the changed component differs from the base in both directions, so a one-sided
    // comparison fails as well.
    auto changed = [&](auto change) {
        AirSupportComponent other;
        change(other);
        return !base.equals(other) && !other.equals(base);
    };
    EXPECT_TRUE(changed([](AirSupportComponent& c) { c.frequency = AirSupportFrequency::Normal; }));
    EXPECT_TRUE(changed([](AirSupportComponent& c) { c.returnCountdown = 1; }));
    EXPECT_TRUE(changed([](AirSupportComponent& c) { c.hasAttacked = true; }));
    EXPECT_TRUE(base.clone()->equals(base));
}

} // namespace
} // namespace components
