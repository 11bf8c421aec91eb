/*
 * Checks that points are read from a JSON object whatever their key is called, and are written
 * under "v" alone. Accepted values go through expectWrittenStably, which hands back the component
 * so its number can be compared, and values of other types go through expectRefusals.
 */
#include "components/ScenarioPointsComponent.h"
#include "components/ScenarioPointsComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;

TEST(ScenarioPointsComponentTest, EveryUnsignedNumberInTheObjectIsThePoints)
{
    ScenarioPointsComponentFactory factory;
    struct Case {
        const char* json;
        uint32_t points;
    };
    // A later number replaces an earlier one: 1 and then 4294967295, the largest uint32_t, leave
    // 4294967295.
    const Case cases[] = {
        {R"({"v":7})", 7},
        {R"({"x":5})", 5},
        {R"({"v":1,"w":"text","z":4294967295})", 4294967295u},
        {"{}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto points = test::expectWrittenStably<ScenarioPointsComponent>(
            factory, c.json, "{\"v\":" + std::to_string(c.points) + "}");
        ASSERT_TRUE(points);
        EXPECT_EQ(points->points, c.points);
        EXPECT_TRUE(points->equals(*test::roundTrip(factory, *points)));
    }
    ScenarioPointsComponent other;
    other.points = 1;
    EXPECT_FALSE(ScenarioPointsComponent().equals(other));
}

TEST(ScenarioPointsComponentTest, OtherValuesStopTheRead)
{
    ScenarioPointsComponentFactory factory;
    // A bare 7 is refused although its type is right, since the number has to stand inside an
    // object.
    test::expectRefusals(factory, {
        {R"({"v":true})", "ScenarioPoints: Did not expect Bool here."},
        {R"({"v":1.5})", "ScenarioPoints: Did not expect Double here."},
        {R"({"v":-1})", "ScenarioPoints: Did not expect Int here."},
        {"7", "ScenarioPoints: Did not expect Uint here."},
    });
}

} // namespace
} // namespace components
